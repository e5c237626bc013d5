// A silent setup as the installer starts it, with every choice on, over a machine whose archive
// types belong to other programs (the association tests' 30 foreign types): the wall time from the
// start of Uninstall.exe to its exit, next to a start with "-msi", which does nothing.
//   setup_silent_ms: median of the setup runs
//   setup_vs_noop:   that median over the median "-msi" start

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "fs/path.h"
#include "harness/process_runner.h"
#include "harness/saved_registry_value.h"
#include "support/bench_timing.h"

namespace {

const int kRounds = 9;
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

}  // namespace

int wmain()
{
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

    std::vector<double> setup;
    std::vector<double> noop;
    ResetMachine(owner);
    RunOnce(tool, kEveryChoice, installer);  // untimed: the first run pays for loading the system
    RunOnce(tool, L"-msi", none);
    for (int round = 0; round < kRounds; ++round) {
        ResetMachine(owner);
        setup.push_back(RunOnce(tool, kEveryChoice, installer));
        noop.push_back(RunOnce(tool, L"-msi", none));
    }
    foreign_types::RemoveForeignTypes();
    ResetMachine(owner);
    foreign_types::RemoveForeignTypes();

    const double setupMs = Median(setup);
    const double noopMs = Median(noop);
    printf("setup_silent_ms: %.1f\n", setupMs);
    printf("setup_vs_noop: %.2f\n", setupMs / noopMs);
    return setupMs > 0 && noopMs > 0 ? 0 : 1;
}
