#include "uninstall/self_delete_script.h"

#include <windows.h>

#include "fs/disk_file.h"
#include "fs/path.h"
#include "fs/temp_name.h"
#include "settings/temp_folder.h"
#include "uninstall/script_text.h"
#include "util/environment.h"
#include "util/unique_resource.h"

namespace {

const int kToolDeleteAttempts = 5;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::wstring QuotedProgram(const std::wstring& program)
{
    if (program.find(L'"') != std::wstring::npos) return program;
    return L"\"" + program + L"\"";
}

}  // namespace

std::string ComposeSelfDeleteScript(const SelfDeletePaths& paths, bool silent)
{
    std::string text;
    if (!paths.tool.empty()) {
        const std::string tool = Quoted(paths.tool);
        text += tool + " /wait\r\n";
        for (int i = 0; i < kToolDeleteAttempts; ++i) {
            text += "del " + tool + "\r\n";
            text += "if not exist " + tool + " goto done\r\n";
        }
        text += ":done\r\n";
        if (!silent) text += "if exist " + tool + " " + tool + " /warning\r\n";
    }
    if (!paths.languageFile.empty()) text += "del " + Quoted(paths.languageFile) + "\r\n";
    if (!paths.installFolder.empty()) text += "rd " + Quoted(paths.installFolder) + "\r\n";
    if (!paths.script.empty()) text += "del " + Quoted(paths.script) + "\r\n";
    return text;
}

void StartSelfDeleteScript(const std::wstring& toolPath, const std::wstring& installFolder, bool silent)
{
    std::wstring scriptPath = GetTemporaryFolder() + L"Kbx$Uninstall";
    if (!MakeUniqueTempName(scriptPath, L".bat")) return;
    DiskFile script;
    if (!script.Create(scriptPath, DiskFile::kCreateWriteOnly)) return;

    std::wstring languageFile = toolPath;
    ReplaceNamePart(languageFile, L"uninstall.lng");
    // A path the interpreter would read as another one is left out: its file stays.
    SelfDeletePaths paths;
    if (!ScriptPath(toolPath, paths.tool)) paths.tool.clear();
    if (!ScriptPath(languageFile, paths.languageFile)) paths.languageFile.clear();
    if (!ScriptPath(installFolder, paths.installFolder)) paths.installFolder.clear();
    if (!ScriptPath(scriptPath, paths.script)) paths.script.clear();
    const std::string text = ComposeSelfDeleteScript(paths, silent);
    bool written = script.Write(text.data(), text.size());
    script.Close();
    if (!written) return;

    std::wstring interpreter;
    if (!ReadEnvironmentVariable(L"COMSPEC", interpreter)) return;
    // Quoted, a program path with spaces cannot start a program planted at its first word.
    // With /s the interpreter drops only the outer pair of quotes, so the script's path stays quoted
    // whatever characters the temporary folder holds ("&" would otherwise end the command there).
    std::wstring commandLine = QuotedProgram(interpreter) + L" /s /c \"\"" + scriptPath + L"\"\"";

    // The interpreter starts in the parent folder, so that it does not hold the install folder.
    SetCurrentFolder(L"..");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        UniqueHandle processHandle(process.hProcess);
        UniqueHandle threadHandle(process.hThread);
    }
}
