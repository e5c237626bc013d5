// The round trip's pieces for scripts/demo, one command per start:
//   snapshot <file> [install folder]     the machine's state as sorted text
//   compare <before> <after>             the differences item by item (exit 1 when there are any)
//   report <install folder>              what setup integrated
//   foreign-types install <owner> | remove
//   windows-keys                         the shell keys every Windows has and a new prefix lacks
//   install-product <source> <folder> [portable-on | portable-off]
//   uninstall confirm | decline | silent [shot folder]
//                                        the uninstall as a user starts it, boxes answered; with a
//                                        shot folder each box is first announced as
//                                        "@shot LEFT TOP WIDTH HEIGHT NAME", and answered once the
//                                        caller has made "<folder>\NAME.done"
//   restart                              Wine's simulated restart

#include <windows.h>

#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "harness/integration_report.h"
#include "harness/machine_snapshot.h"
#include "harness/removal_program.h"
#include "harness/sample_product.h"
#include "harness/windows_shell_keys.h"
#include "util/unique_resource.h"

using namespace harness;

namespace {

const wchar_t kDefaultInstallFolder[] = L"C:\\Program Files\\Korvid";

// Writes raw UTF-8 bytes to standard output with one newline per call, so callers see text without
// any console code page conversion.
void Print(const std::wstring& text)
{
    const std::string bytes = ToUtf8(text + L"\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool WriteAll(const std::wstring& path, const std::string& bytes)
{
    // Opened with no sharing and CREATE_ALWAYS, so an existing file is replaced.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Appends to bytes in 64 KiB chunks. Only a file that cannot be opened gives false.
bool ReadAll(const std::wstring& path, std::string& bytes)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    return true;
}

// Exit code 2 marks wrong usage, apart from the 0 and 1 the commands return.
int Usage()
{
    Print(L"usage: roundtrip_tool snapshot|compare|report|foreign-types|install-product|uninstall|restart ...");
    return 2;
}

int TakeSnapshotCommand(const std::vector<std::wstring>& args)
{
    if (args.size() < 1) return Usage();
    // Without a second argument the snapshot covers kDefaultInstallFolder.
    const std::wstring folder = args.size() > 1 ? args[1] : kDefaultInstallFolder;
    const harness::Snapshot snapshot = TakeSnapshot(DefaultSnapshotScope(folder));
    if (!WriteAll(args[0], SnapshotText(snapshot))) {
        Print(L"cannot write " + args[0]);
        return 1;
    }
    Print(std::to_wstring(snapshot.size()) + L" items");
    return 0;
}

int Compare(const std::vector<std::wstring>& args)
{
    if (args.size() < 2) return Usage();
    std::string before, after;
    if (!ReadAll(args[0], before) || !ReadAll(args[1], after)) {
        Print(L"cannot read the snapshots");
        return 2;
    }
    const std::vector<std::wstring> differences = CompareSnapshots(ParseSnapshot(before), ParseSnapshot(after));
    Print(DifferencesText(differences));
    // Exit 0 for identical snapshots and 1 for any difference, while 2 above means a file could
    // not be read.
    return differences.empty() ? 0 : 1;
}

int Uninstall(const std::vector<std::wstring>& args)
{
    if (args.empty()) return Usage();
    UninstallRun run;
    // "silent" runs the entry's command line. Any other word runs the removal program, and only
    // "confirm" answers Yes, so "decline" or anything else answers No.
    if (args[0] == L"silent") {
        Print(L"command: " + EntryUninstallString() + L" -s");
        run = UninstallSilently();
    } else {
        Print(std::wstring(L"command: uninstaller --remove \"") + kProductEntryName + L"\"");
        // Without a shot folder no hook is set and boxes are answered at once.
        const std::wstring shots = args.size() > 1 ? args[1] : std::wstring();
        int count = 0;
        BeforeAnswer announce;
        if (!shots.empty()) {
            // The captured shots and count live in this function and the hook only runs inside
            // UninstallThroughRemovalProgram below, so the references stay valid. Count numbers
            // the boxes uninstall-1, uninstall-2 and so on.
            announce = [&shots, &count](HWND box, const AnsweredBox&) {
                Sleep(500);  // a box just shown is not drawn yet
                RECT rect = {};
                GetWindowRect(box, &rect);
                const std::wstring name = L"uninstall-" + std::to_wstring(++count);
                // Removes a stale marker from an earlier run, so the wait below only ends on a new
                // one.
                DeleteFileW((shots + L"\\" + name + L".done").c_str());
                Print(L"@shot " + std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
                      std::to_wstring(rect.right - rect.left) + L" " + std::to_wstring(rect.bottom - rect.top) + L" " + name);
                // Waits at most 200 times 50 ms, about 10 seconds, for the caller's marker, then
                // lets the box be answered anyway.
                for (int i = 0; i < 200 && GetFileAttributesW((shots + L"\\" + name + L".done").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
                    Sleep(50);
            };
        }
        run = UninstallThroughRemovalProgram(args[0] == L"confirm", 120000, announce);
    }
    std::wstring boxes = DescribeBoxes(run.boxes);
    if (!boxes.empty()) {
        // DescribeBoxes ends every line with a newline and Print adds another, so the last one is
        // dropped.
        boxes.pop_back();
        Print(boxes);
    }
    if (!run.started) {
        Print(L"not started (no entry?)");
        return 1;
    }
    // Exit 0 only when both the program and the script ended within the timeout.
    Print(run.finished ? L"finished, exit code " + std::to_wstring(run.exitCode) : L"did not finish in time");
    return run.finished ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    const std::wstring command = argv[1];
    // The command name is argv[1]. The handlers get only the words after it, so args[0] is the
    // first parameter.
    std::vector<std::wstring> args(argv + 2, argv + argc);
    if (command == L"snapshot") return TakeSnapshotCommand(args);
    if (command == L"compare") return Compare(args);
    if (command == L"report") {
        for (const std::wstring& line : IntegrationReport(args.empty() ? kDefaultInstallFolder : args[0])) Print(line);
        return 0;
    }
    if (command == L"foreign-types") {
        // "remove" needs no owner. Otherwise the owner is taken from the second word.
        if (!args.empty() && args[0] == L"remove") {
            foreign_types::RemoveForeignTypes();
            return 0;
        }
        if (args.size() < 2) return Usage();
        return foreign_types::InstallForeignTypes(args[1]) ? 0 : 1;
    }
    if (command == L"windows-keys") {
        for (const std::wstring& key : AddMissingWindowsShellKeys()) Print(L"HKLM\\" + key);
        return 0;
    }
    if (command == L"install-product") {
        if (args.size() < 2) return Usage();
        if (!InstallSampleProduct(args[0], args[1])) {
            Print(L"cannot install the sample product from " + args[0]);
            return 1;
        }
        // A third word other than "portable-on" makes a portable installation with integration
        // off.
        if (args.size() > 2 && !MakePortable(args[1], args[2] == L"portable-on")) return 1;
        size_t folders = 0;
        // CountProductEntries resets folders itself and returns the file count.
        const size_t files = CountProductEntries(args[1], &folders);
        Print(std::to_wstring(files) + L" files in " + std::to_wstring(folders) + L" folders below " + args[1]);
        return 0;
    }
    if (command == L"uninstall") return Uninstall(args);
    if (command == L"restart") return SimulateRestart() ? 0 : 1;
    return Usage();
}
