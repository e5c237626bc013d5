/*
 * Starts an uninstall and follows it to the end. Each entry point starts a program through
 * RunningProgram, then FollowRun polls in two phases under one deadline. First it answers the
 * boxes of the tool and the removal program until the started program exits. Then it keeps
 * answering until no uninstall script created since the start remains and no tool process runs.
 * Boxes are found by taking a process snapshot, enumerating top-level windows and keeping the
 * visible standard dialogs whose owning process has a matching file name. The scripts present
 * before each start are captured, so leftovers from earlier runs don't hold a run up.
 */
#include "harness/removal_program.h"

#include <tlhelp32.h>

#include <map>
#include <set>

#include "harness/process_runner.h"
#include "harness/uninstall_scripts.h"
#include "harness/window_probe.h"
#include "util/unique_resource.h"

namespace harness {

const wchar_t kProductEntryName[] = L"Korvid archiver";

namespace {

const wchar_t kEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
const wchar_t kToolName[] = L"Uninstall.exe";
const wchar_t kRemovalProgramName[] = L"uninstaller.exe";

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

// Compares whole names ordinally and ignores case, so "UNINSTALL.EXE" matches kToolName.
bool SameName(const std::wstring& a, const wchar_t* b)
{
    return CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// Process id -> executable file name, for every running process.
std::map<DWORD, std::wstring> ProcessNames()
{
    std::map<DWORD, std::wstring> names;
    // A snapshot taken after a box appears would still list its owner. A process started after
    // this call is not in the map, so its boxes are skipped until the next pass.
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return names;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        names[entry.th32ProcessID] = entry.szExeFile;
    return names;
}

bool ToolRunning()
{
    for (const auto& process : ProcessNames())
        if (SameName(process.second, kToolName)) return true;
    return false;
}

struct BoxSearch {
    std::map<DWORD, std::wstring> names;
    std::vector<std::pair<HWND, std::wstring>> boxes;
};

// EnumWindows callback. It always returns TRUE so the enumeration visits every top-level window,
// and collects only those worth answering.
BOOL CALLBACK CollectBox(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<BoxSearch*>(parameter);
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    // Keeps only standard dialog boxes (class #32770), the kind message boxes use.
    if (wcscmp(className, L"#32770") != 0) return TRUE;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    auto name = search->names.find(owner);
    if (name == search->names.end()) return TRUE;
    if (SameName(name->second, kToolName) || SameName(name->second, kRemovalProgramName))
        search->boxes.emplace_back(window, name->second);
    return TRUE;
}

// Answers every box of the tool and of the removal program that is up now.
void AnswerBoxes(bool confirm, std::vector<AnsweredBox>& answered, const BeforeAnswer& beforeAnswer = nullptr)
{
    BoxSearch search;
    search.names = ProcessNames();
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
    for (const auto& box : search.boxes) {
        WindowInfo info = ReadWindow(box.first);
        AnsweredBox record;
        record.program = box.second;
        record.caption = info.caption;
        record.text = info.TextOf(L"Static");
        // A box with Yes/No buttons gets the caller's choice, a box with an OK button gets OK, and
        // anything else is closed with Cancel.
        int button = 0;
        if (info.Control(IDYES)) {
            button = confirm ? IDYES : IDNO;
            record.answer = confirm ? L"Yes" : L"No";
        } else if (info.Control(IDOK)) {
            button = IDOK;
            record.answer = L"OK";
        } else {
            button = IDCANCEL;
            record.answer = L"Cancel";
        }
        // The hook runs before the press, and even when the press then fails.
        if (beforeAnswer) beforeAnswer(box.first, record);
        // Only a box whose button press succeeded is recorded. One that fails may be found again
        // on the next pass.
        if (PressButton(box.first, button)) answered.push_back(record);
        // The box may take a moment to go; it must not be answered twice.
        for (int i = 0; i < 40 && IsWindow(box.first) && IsWindowVisible(box.first); ++i) Sleep(25);
    }
}

// The uninstall scripts now.
std::set<std::wstring> Scripts()
{
    const std::vector<std::wstring> names = UninstallScripts();
    return std::set<std::wstring>(names.begin(), names.end());
}

// A script this run started is still there (one left by an earlier run does not count).
bool ScriptPending(const std::set<std::wstring>& earlier)
{
    // Example: if "a" existed before the start and "b" appeared since, this returns true until "b"
    // is gone.
    for (const std::wstring& name : Scripts())
        if (!earlier.count(name)) return true;
    return false;
}

// Waits for the program, answering boxes, then for the tool's script and its runs of the tool.
void FollowRun(RunningProgram& program, bool confirm, DWORD timeoutMilliseconds, UninstallRun& run,
               const std::set<std::wstring>& earlierScripts, const BeforeAnswer& beforeAnswer = nullptr)
{
    // One deadline covers both phases, so time spent waiting for the exit shortens the wait for
    // the script.
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    bool exited = false;
    while (!exited && GetTickCount64() < deadline) {
        AnswerBoxes(confirm, run.boxes, beforeAnswer);
        exited = program.WaitForExit(100);
    }
    // On timeout the run stays unfinished and exitCode keeps 0.
    if (!exited) return;
    run.exitCode = program.ExitCode();
    // The script starts the tool again (a pause, perhaps a notice) and deletes itself last.
    while (GetTickCount64() < deadline) {
        AnswerBoxes(confirm, run.boxes, beforeAnswer);
        // Both conditions are needed: the script may still exist while the tool has already ended,
        // or the reverse.
        if (!ScriptPending(earlierScripts) && !ToolRunning()) {
            run.finished = true;
            return;
        }
        Sleep(100);
    }
}

}  // namespace

std::wstring EntryUninstallString()
{
    wchar_t text[2048] = {};
    // The buffer is zeroed and one character is held back from the reported size, so the text is
    // always terminated. For example, 2048 characters allow 4094 bytes to be read.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString", RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return {};
    return text;
}

UninstallRun UninstallThroughRemovalProgram(bool confirm, DWORD timeoutMilliseconds, const BeforeAnswer& beforeAnswer)
{
    UninstallRun run;
    // Captured before the start, so any script the run creates counts as pending.
    const std::set<std::wstring> earlierScripts = Scripts();
    RunningProgram program(SystemFolder() + L"\\" + kRemovalProgramName,
                           std::wstring(L"--remove \"") + kProductEntryName + L"\"", {}, SystemFolder());
    run.started = program.Started();
    if (run.started) FollowRun(program, confirm, timeoutMilliseconds, run, earlierScripts, beforeAnswer);
    return run;
}

UninstallRun UninstallSilently(DWORD timeoutMilliseconds)
{
    UninstallRun run;
    const std::wstring commandLine = EntryUninstallString();
    if (commandLine.empty()) return run;
    // The entry's text is a command line, not a path: it is started as it stands (unquoted, as the
    // removal program does), with the silent switch appended.
    const std::set<std::wstring> earlierScripts = Scripts();
    RunningProgram program(CommandLineText{commandLine + L" -s"}, SystemFolder());
    run.started = program.Started();
    if (run.started) FollowRun(program, true, timeoutMilliseconds, run, earlierScripts);
    return run;
}

UninstallRun UninstallWithTool(const std::wstring& tool, DWORD timeoutMilliseconds, DWORD stopAfterMilliseconds)
{
    UninstallRun run;
    const std::set<std::wstring> earlierScripts = Scripts();
    const size_t slash = tool.find_last_of(L'\\');
    // The working folder is the tool's own folder, or left empty when the path has no backslash.
    RunningProgram program(tool, L"-s", {}, slash == std::wstring::npos ? std::wstring() : tool.substr(0, slash));
    run.started = program.Started();
    if (!run.started) return run;
    run.processId = program.ProcessId();
    // A non-zero stop time ends a run still going at that point without following it, so finished
    // stays false. A run that exits earlier is followed normally, with the deadline counted from
    // then.
    if (stopAfterMilliseconds != 0) {
        if (!program.WaitForExit(stopAfterMilliseconds)) {
            program.Stop();
            return run;
        }
    }
    FollowRun(program, true, timeoutMilliseconds, run, earlierScripts);
    return run;
}

bool SimulateRestart(DWORD timeoutMilliseconds)
{
    RunningProgram restart(SystemFolder() + L"\\wineboot.exe", L"-r", {}, SystemFolder());
    // True only when wineboot started and also exited within the timeout.
    return restart.Started() && restart.WaitForExit(timeoutMilliseconds);
}

std::wstring DescribeBoxes(const std::vector<AnsweredBox>& boxes)
{
    std::wstring text;
    for (const AnsweredBox& box : boxes) {
        std::wstring body = box.text;
        // Line breaks are first made uniform, then each one becomes " / ". For example,
        // "a\r\nb\nc" becomes "a / b / c".
        for (size_t at = body.find(L"\r\n"); at != std::wstring::npos; at = body.find(L"\r\n", at)) body.replace(at, 2, L"\n");
        for (size_t at = body.find(L'\n'); at != std::wstring::npos; at = body.find(L'\n', at)) body.replace(at, 1, L" / ");
        text += box.program + L": [" + box.caption + L"] " + body + L" -> " + box.answer + L"\n";
    }
    return text;
}

}  // namespace harness
