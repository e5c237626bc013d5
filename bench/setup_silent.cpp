// A silent setup as the installer starts it, with every choice on, over a machine whose archive
// types belong to other programs (the association tests' 30 foreign types): the wall time from the
// start of Uninstall.exe to its exit, next to a start with "-msi", which does nothing, and next to
// the floor: this program started with "--floor", which makes what the setup made (every registry
// value, every removal, every file, taken from a real run on a fresh machine) with the fewest calls
// and tells the shell once (support/setup_floor.h).
//   setup_silent_ms:  median of the setup runs
//   setup_vs_noop:    that median over the median "-msi" start
//   setup_floor_ms:   median of the floor runs
//   setup_vs_floor:   setup median over floor median
//   setup_floor_vs_noop: floor median over the "-msi" median: the least setup_vs_noop can be
//   setup_floor_calls: the calls the floor makes

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "fs/path.h"
#include "harness/process_runner.h"
#include "harness/saved_registry_value.h"
#include "support/bench_timing.h"
#include "support/setup_floor.h"

namespace {

const int kRounds = 15;
const wchar_t kFolder[] = L"C:\\korvid-bench-setup";
const wchar_t kEveryChoice[] = L"-setup -initA111111111111111111D1M1P1S1C1I1";

double RunOnce(const std::wstring& tool, const std::wstring& arguments, const harness::EnvironmentChanges& environment)
{
    harness::RunningProgram program(tool, arguments, environment);
    if (!program.Started() || !program.WaitForExit(120000)) return -1;
    return program.ElapsedSeconds() * 1000.0;
}

// Each round starts from the same machine: the foreign owners in place, no settings of ours.
void ResetMachine(const std::wstring& owner)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Korvid");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvid");
    for (const wchar_t* name : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"}) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, name);
        RegDeleteKeyW(HKEY_CLASSES_ROOT, name);
    }
    foreign_types::InstallForeignTypes(owner);
}

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

std::vector<std::wstring> ShellFolders()
{
    std::vector<std::wstring> folders = {kFolder};
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU,
                      CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        wchar_t path[MAX_PATH];
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
            folders.push_back(path);
            folders.push_back(std::wstring(path) + L"\\Korvid");
        }
    }
    return folders;
}

bool WriteWhole(const std::wstring& path, const std::string& bytes)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

int RunFloor(const wchar_t* planPath)
{
    UniqueFileHandle file(CreateFileW(planPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return 1;
    std::string plan(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), &plan[0], static_cast<DWORD>(plan.size()), &read, nullptr) || read != plan.size()) return 1;
    setup_floor::Replay(plan);
    return 0;
}

// What one setup makes, from a real run over the machine as the rounds find it. Taken before any
// other run, so that nothing a setup writes is there already (the benchmark runs in a new prefix).
setup_floor::Plan TakePlan(const std::wstring& tool, const std::wstring& owner, const harness::EnvironmentChanges& installer)
{
    ResetMachine(owner);
    const std::vector<std::wstring> folders = ShellFolders();
    const setup_floor::RegistryImage before = setup_floor::TakeRegistry();
    const setup_floor::FileImage filesBefore = setup_floor::TakeFiles(folders);
    RunOnce(tool, kEveryChoice, installer);
    return setup_floor::MakePlan(before, setup_floor::TakeRegistry(), filesBefore, setup_floor::TakeFiles(folders));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && wcscmp(argv[1], L"--floor") == 0) return RunFloor(argv[2]);
    // The machine of one timed round, for looking at a single run under a tracer.
    if (argc >= 2 && wcscmp(argv[1], L"--prepare") == 0) {
        ResetMachine(std::wstring(kFolder) + L"\\OtherArc.exe");
        return 0;
    }

    // Wine would copy every shortcut the setup saves into the Linux user's menus.
    SavedRegistryValue menuBuilder(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"winemenubuilder.exe");
    menuBuilder.SetString(L"");

    CreateDirectoryW(kFolder, nullptr);
    const std::wstring tool = std::wstring(kFolder) + L"\\Uninstall.exe";
    std::wstring built = ExecutableSiblingPath(L"..\\Uninstall.exe");
    if (!CopyFileW(built.c_str(), tool.c_str(), FALSE)) {
        fprintf(stderr, "setup_silent: cannot copy the tool\n");
        return 1;
    }
    const std::wstring owner = std::wstring(kFolder) + L"\\OtherArc.exe";
    const harness::EnvironmentChanges installer = {{L"sfxcmd", std::wstring(L"-s")}, {L"sfxname", std::nullopt}};
    const harness::EnvironmentChanges none = {{L"sfxcmd", std::nullopt}, {L"sfxname", std::nullopt}};

    const setup_floor::Plan plan = TakePlan(tool, owner, installer);
    const std::wstring planPath = std::wstring(kFolder) + L"\\floor.plan";
    if (plan.keys.empty() || !WriteWhole(planPath, setup_floor::PlanBytes(plan))) {
        fprintf(stderr, "setup_silent: no floor plan\n");
        return 1;
    }
    const std::wstring floor = std::wstring(kFolder) + L"\\SetupFloor.exe";
    if (!CopyFileW(OwnPath().c_str(), floor.c_str(), FALSE)) return 1;
    const std::wstring floorArguments = L"--floor " + planPath;

    std::vector<double> setup;
    std::vector<double> noop;
    std::vector<double> floorTimes;
    ResetMachine(owner);
    RunOnce(tool, kEveryChoice, installer);  // untimed: the first run pays for loading the system
    RunOnce(tool, L"-msi", none);
    RunOnce(floor, floorArguments, none);
    for (int round = 0; round < kRounds; ++round) {
        ResetMachine(owner);
        setup.push_back(RunOnce(tool, kEveryChoice, installer));
        noop.push_back(RunOnce(tool, L"-msi", none));
        ResetMachine(owner);
        floorTimes.push_back(RunOnce(floor, floorArguments, none));
    }
    DeleteFileW(floor.c_str());
    DeleteFileW(planPath.c_str());
    foreign_types::RemoveForeignTypes();
    ResetMachine(owner);
    foreign_types::RemoveForeignTypes();

    const double setupMs = Median(setup);
    const double noopMs = Median(noop);
    const double floorMs = Median(floorTimes);
    printf("setup_silent_ms: %.1f\n", setupMs);
    printf("setup_vs_noop: %.2f\n", setupMs / noopMs);
    printf("setup_floor_ms: %.1f\n", floorMs);
    printf("setup_vs_floor: %.2f\n", setupMs / floorMs);
    printf("setup_floor_vs_noop: %.2f\n", floorMs / noopMs);
    printf("setup_floor_calls: %zu\n", plan.Calls());
    return setupMs > 0 && noopMs > 0 && floorMs > 0 ? 0 : 1;
}
