// A setup's integration with everything chosen, over a machine where other programs own 30 archive
// types, and the uninstaller's removal of every registration; and, within it, the shell side alone
// (shell extension, application path, every shortcut). Prints apply_integration_ms,
// remove_integration_ms, register_shell_ms and remove_shell_ms (medians).

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fs/path.h"
#include "harness/foreign_types.h"
#include "integration/apply_integration.h"
#include "integration/app_path.h"
#include "integration/registration_keys.h"
#include "integration/shell_extension.h"
#include "integration/shortcuts.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "uninstall/remove_registrations.h"
#include "util/unique_resource.h"
#include "support/bench_timing.h"

namespace {

// The installed files the operations look for beside the program.
const wchar_t* const kInstalledFiles[] = {L"kbxext.dll", L"kbxext32.dll", L"Korvid.exe",
                                          L"Korvid.chm", L"Kbx.txt",      L"WhatsNew.txt"};

// With present true, each name beside the program is created empty: CREATE_ALWAYS truncates any
// existing file, and the handle closes at the end of its iteration. With false, each file is
// deleted. Failures are ignored either way.
void PlaceInstalledFiles(bool present)
{
    for (const wchar_t* name : kInstalledFiles) {
        const std::wstring path = ExecutableSiblingPath(name);
        if (!present) {
            DeleteFileW(path.c_str());
            continue;
        }
        // The handle is kept only so the file is created and then closed when the loop body ends;
        // nothing is written, so every file has zero bytes.
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
}

// Set to an empty string for the run and deleted at the end, as setup_silent.cpp does to keep Wine
// from copying the shortcuts the run makes into the host's menus.
const wchar_t kWineOverrides[] = L"Software\\Wine\\DllOverrides";
const wchar_t kMenuBuilder[] = L"winemenubuilder.exe";
const wchar_t kBenchFolder[] = L"C:\\korvid-bench";

// FolderOf trims the executable path to its folder in place. The comparison is ordinal and ignores
// case, so "C:\KORVID-BENCH" matches too.
bool RunsFromBenchFolder()
{
    std::wstring folder = ExecutablePath();
    FolderOf(folder);
    return CompareStringOrdinal(folder.c_str(), -1, kBenchFolder, -1, TRUE) == CSTR_EQUAL;
}

// Runs a copy of this program from the bench folder, with the same standard output.
int RunFromBenchFolder()
{
    // Failure because the folder already exists is ignored. CopyFileW with FALSE then overwrites a
    // leftover copy.
    CreateDirectoryW(kBenchFolder, nullptr);
    const std::wstring copy = JoinPath(kBenchFolder, NamePart(ExecutablePath()));
    if (!CopyFileW(ExecutablePath().c_str(), copy.c_str(), FALSE)) return 1;
    // CreateProcessW may write into its command-line buffer, so it gets a writable std::wstring.
    // The quotes keep a path with spaces as one argument.
    std::wstring commandLine = L"\"" + copy + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // This stays 1 when the process cannot be started, so the parent then reports failure.
    DWORD code = 1;
    if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, kBenchFolder, &startup,
                       &process)) {
        UniqueHandle processHandle(process.hProcess);
        UniqueHandle threadHandle(process.hThread);
        WaitForSingleObject(processHandle.get(), INFINITE);
        GetExitCodeProcess(processHandle.get(), &code);
    }
    // RemoveDirectoryW succeeds only on an empty folder, so deleting the copy must come first.
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(kBenchFolder);
    return static_cast<int>(code);
}

}  // namespace

int wmain()
{
    // The copy runs from kBenchFolder, passes this check and does the work. The parent only
    // returns the copy's exit code, so there is never more than one level of relaunch.
    if (!RunsFromBenchFolder()) return RunFromBenchFolder();

    if (GetSettingsStore().IsPortable()) {
        std::fprintf(stderr, "a settings file beside the benchmark would take the registrations\n");
        return 1;
    }
    // The data size is one wchar_t, just the terminating null: an empty string.
    RegSetKeyValueW(HKEY_CURRENT_USER, kWineOverrides, kMenuBuilder, REG_SZ, L"", sizeof(wchar_t));
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The files must exist before any integration call, because the operations look for them
    // beside the program.
    PlaceInstalledFiles(true);

    IntegrationOptions everything;
    for (bool& flag : everything.associate) flag = true;
    everything.linkDesktop = everything.linkStartMenu = everything.linkPrograms = true;
    everything.shellExt = everything.cascadedMenu = everything.menuIcons = everything.legacyMenu = true;
    // Default options choose nothing, so they drive the removal side of the shell-only loop.
    const IntegrationOptions nothing;

    if (!foreign_types::InstallForeignTypes(L"C:\\Program Files\\Other Archiver\\other.exe")) return 1;
    std::vector<double> applyTimes;
    std::vector<double> removalTimes;
    // Six rounds with the first one dropped leave five samples, and Median takes the third of them
    // in sorted order.
    for (int round = 0; round < 6; ++round) {
        double applyMs = TimeMilliseconds([&] { ApplyIntegration(everything); });
        double removalMs = TimeMilliseconds([] { RemoveRegistrations(); });
        if (round == 0) continue;  // first use of the shell's link object and folders
        applyTimes.push_back(applyMs);
        removalTimes.push_back(removalMs);
    }
    // The shell-only loop below touches no file types, so the foreign owners are removed before
    // it.
    foreign_types::RemoveForeignTypes();

    std::vector<double> registerTimes;
    std::vector<double> removeTimes;
    // Eleven rounds leave ten samples. Median then returns values[5], the upper of the two middle
    // ones.
    for (int round = 0; round < 11; ++round) {
        double registerMs = TimeMilliseconds([&] {
            RegisterShellExtensions(RowChange::Apply, everything);
            RegisterAppPath();
            ApplyShortcuts(everything, ThemeIconPath());
        });
        double removeMs = TimeMilliseconds([&] {
            RegisterShellExtensions(RowChange::Remove, nothing);
            // An empty icon path is enough on removal, where no shortcut is written.
            ApplyShortcuts(nothing, std::wstring());
        });
        if (round == 0) continue;  // first use of the shell's link object and folders
        registerTimes.push_back(registerMs);
        removeTimes.push_back(removeMs);
    }

    // The shell-only loop registers the application path but never removes it. It is deleted here
    // from the default view and, through RegistryView::Wow32, from the 32-bit view.
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPathKey);
    DeleteKey(HKEY_LOCAL_MACHINE, kAppPathKey, RegistryView::Wow32);
    PlaceInstalledFiles(false);
    CoUninitialize();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kWineOverrides, kMenuBuilder);
    // Any of these files left beside the program by the runs is deleted.
    DeleteFileW(ExecutableSiblingPath(L"kbxnew.dat").c_str());
    DeleteFileW(ExecutableSiblingPath(L"zipnew.dat").c_str());
    std::printf("apply_integration_ms: %.1f\nremove_integration_ms: %.1f\n", Median(applyTimes), Median(removalTimes));
    std::printf("register_shell_ms: %.1f\nremove_shell_ms: %.1f\n", Median(registerTimes), Median(removeTimes));
    return 0;
}
