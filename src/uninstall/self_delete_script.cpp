#include "uninstall/self_delete_script.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "fs/disk_file.h"
#include "fs/entry_moves.h"
#include "fs/file_ops.h"
#include "fs/path.h"
#include "fs/second_attempt.h"
#include "fs/temp_name.h"
#include "uninstall/script_folder.h"
#include "uninstall/script_text.h"
#include "util/run_log.h"
#include "util/unique_resource.h"

namespace {

struct ScriptVariable {
    const wchar_t* name;
    std::wstring value;  // empty: the variable is removed
};

bool SystemFolder(std::wstring& out)
{
    wchar_t folder[MAX_PATH + 1] = {};
    UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return false;
    out.assign(folder, length);
    return true;
}

// The variables naming the entries the script deletes, each in the one form that names exactly it.
bool EntryVariables(const std::wstring& toolPath, const std::wstring& installFolder,
                    std::vector<ScriptVariable>& variables)
{
    std::wstring tool, folder;
    if (!FormWithoutPercent(toolPath, tool) || !FormWithoutPercent(installFolder, folder)) return false;
    std::wstring languageFile = tool;
    ReplaceNamePart(languageFile, L"uninstall.lng");
    const std::pair<const wchar_t*, const std::wstring*> entries[] = {
        {kScriptToolVariable, &tool},
        {kScriptLanguageFileVariable, &languageFile},
        {kScriptInstallFolderVariable, &folder},
    };
    for (const auto& entry : entries) {
        std::wstring extended;
        if (!IsAbsolutePath(*entry.second) || !ToExtendedLengthPath(*entry.second, extended)) return false;
        variables.push_back({entry.first, extended});
    }
    // Unset, a value the user's environment gave the variable would be started instead.
    std::wstring start;
    variables.push_back({kScriptToolStartVariable, StartablePath(toolPath, start) ? start : std::wstring()});
    return true;
}

bool WriteScript(const std::wstring& path, const std::string& text)
{
    DiskFile script;
    if (!script.Create(path, DiskFile::kCreateWriteOnly)) return false;
    bool written = script.Write(text.data(), text.size());
    return script.Close() && written;
}

bool SetVariables(const std::vector<ScriptVariable>& variables)
{
    // Set in the tool's own environment, which the interpreter inherits; the tool ends right after.
    for (const ScriptVariable& variable : variables) {
        if (!SetEnvironmentVariableW(variable.name, variable.value.empty() ? nullptr : variable.value.c_str()) &&
            !variable.value.empty())
            return false;
    }
    return true;
}

std::wstring Reference(const wchar_t* variable) { return L"\"%" + std::wstring(variable) + L"%\""; }

bool StartInterpreter(const std::wstring& systemFolder)
{
    // The system's own interpreter by its full path: a COMSPEC of the user's would be started
    // elevated. /d: no AutoRun command from the registry runs first. /v:off: delayed expansion,
    // which the registry can turn on, would drop each "!" of a path. /e:on: "if defined".
    const std::wstring interpreter = JoinPath(systemFolder, L"cmd.exe");
    // Called, the script ends and is closed before its folder is removed on the same line.
    std::wstring commandLine = L"\"" + interpreter + L"\" /d /e:on /v:off /s /c \"call " +
                               Reference(kScriptFileVariable) + L" & rd " + Reference(kScriptFolderVariable) +
                               L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    // Started in the system folder, the interpreter holds neither the install folder nor its own.
    if (!CreateProcessW(interpreter.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                        systemFolder.c_str(), &startup, &process))
        return false;
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    return true;
}

// Writes the text as a script in the folder and starts it with the variables set; on failure the
// script is deleted again (the folder stays for the caller).
bool WriteAndStart(const std::wstring& folder, const std::string& text, std::vector<ScriptVariable> variables,
                   const std::wstring& systemFolder, std::wstring& script)
{
    script = JoinPath(folder, L"Kbx$Uninstall");
    const bool named = MakeUniqueTempName(script, L".bat");
    // The interpreter's command line reads the script's path too: it must name exactly the script.
    bool started = named && IsPlainCommandLineText(script) && !PlainFormNamesAnother(script) &&
                   WriteScript(script, text);
    if (started) {
        variables.push_back({kScriptFileVariable, script});
        variables.push_back({kScriptFolderVariable, folder});
        started = SetVariables(variables) && StartInterpreter(systemFolder);
    }
    if (!started && named) static_cast<void>(DeleteFileEntry(script));
    return started;
}

// Renames within the volume only: moved to another volume the file would be copied, and the
// running original would stay all the same.
bool MoveWithinVolume(const std::wstring& from, const std::wstring& to)
{
    return CallWithSecondAttempt(
        from,
        [&to](const std::wstring& source) {
            if (source.empty()) return false;
            std::wstring target = to;
            if (source.compare(0, 4, L"\\\\?\\") == 0 && !ToExtendedLengthPath(to, target)) return false;
            return MoveFileExW(source.c_str(), target.c_str(), 0) != FALSE;
        },
        [](bool ok) { return !ok; });
}

}  // namespace

bool MoveToolOut(const std::wstring& toolPath, ToolExit& exit)
{
    std::wstring folder;
    if (!MakeScriptFolder(folder)) {
        LogFailure(L"no private folder for the tool outside the install folder: it is deleted after the exit, "
                   L"from its place",
                   GetLastError());
        return false;
    }
    const std::wstring moved = JoinPath(folder, kMovedToolName);
    if (!MoveWithinVolume(toolPath, moved)) {
        const DWORD error = GetLastError();
        static_cast<void>(RemoveEmptyFolder(folder));
        LogFailure(L"the tool could not be moved out of the install folder to " + moved +
                       L": it is deleted after the exit, from its place",
                   error);
        return false;
    }
    LogLine(L"moved the tool out of the install folder: " + moved);
    exit.folder = folder;
    exit.tool = moved;
    return true;
}

void StartPrivateFolderScript(const ToolExit& exit)
{
    std::wstring systemFolder, script;
    if (SystemFolder(systemFolder) && WriteAndStart(exit.folder, PrivateFolderScriptText(), {}, systemFolder, script)) {
        LogLine(L"started the script that deletes the moved tool and its folder: " + script);
        return;
    }
    // Left for the restart; a later uninstall run removes such a folder too.
    const bool scheduled = DeleteAtRestart(exit.tool) && DeleteAtRestart(exit.folder);
    LogLine(scheduled ? L"no script could be started: the moved tool and its folder go at the next restart: " +
                            exit.folder
                      : L"no script could be started, nor the restart take them: the moved tool and its folder "
                        L"stay: " +
                            exit.folder);
}

void StartSelfDeleteScript(const std::wstring& toolPath, const std::wstring& installFolder, bool silent)
{
    std::wstring systemFolder;
    std::vector<ScriptVariable> variables;
    if (!SystemFolder(systemFolder) || !EntryVariables(toolPath, installFolder, variables)) {
        LogLine(L"no script deletes the tool and its folder: their paths cannot be handed to one");
        return;
    }
    std::wstring folder;
    if (!MakeScriptFolder(folder)) {
        LogLine(L"no script deletes the tool and its folder: no folder could be made for it");
        return;
    }
    std::wstring script;
    if (WriteAndStart(folder, SelfDeleteScriptText(silent), variables, systemFolder, script)) {
        LogLine(L"started the script that deletes the tool and the folder " + installFolder + L": " + script);
        return;
    }
    LogLine(L"no script deletes the tool and its folder: it could not be written or started");
    static_cast<void>(RemoveEmptyFolder(folder));
}
