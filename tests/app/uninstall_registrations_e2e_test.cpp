// The registrations that setup makes, taken back by the built Uninstall.exe: over a machine where
// other programs owned every archive type before, the registry is afterwards exactly as it was, and
// the shortcuts and program groups are gone.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "association_test_support.h"
#include "harness/foreign_types.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/window_probe.h"
#include "integration/app_path.h"
#include "integration/associations.h"
#include "integration/integration_options.h"
#include "integration/shell_extension.h"
#include "integration/shortcut_file.h"
#include "integration/shortcuts.h"

using namespace assoc_test;

namespace {

std::wstring FolderPath(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return path;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Where setup puts the shortcuts: the desktop, the start menus and the program groups.
std::vector<std::wstring> ShortcutPaths()
{
    std::vector<std::wstring> paths;
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU})
        paths.push_back(FolderPath(csidl) + L"\\Korvid.lnk");
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) paths.push_back(FolderPath(csidl) + L"\\Korvid");
    return paths;
}

// Setup runs from the install folder, so its desktop and start-menu shortcuts lead to the archiver
// there; this process stands in for setup from another folder.
void PointShortcutsAt(const std::wstring& archiver)
{
    for (const std::wstring& path : ShortcutPaths()) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, L".lnk") == 0 && FileExists(path)) {
            ASSERT_TRUE(WriteShortcutFile(archiver, path, L"", L"", L"", L"")) << path.c_str();
        }
    }
}

// The New-menu entries name the templates beside the program that installed them; the uninstaller
// takes back only entries naming its own.
void PointTemplatesAt(const std::wstring& folder)
{
    const wchar_t* const entries[][2] = {{L".kbx\\ShellNew", L"kbxnew.dat"}, {L".zip\\ShellNew", L"zipnew.dat"}};
    for (const auto& entry : entries) {
        if (ValueExists(HKEY_CLASSES_ROOT, entry[0], L"FileName"))
            RawSetString(HKEY_CLASSES_ROOT, entry[0], L"FileName", folder + L"\\" + entry[1]);
    }
}

void RunUninstaller(const std::wstring& tool)
{
    harness::RunningProgram program(tool, L"-s", {{L"sfxcmd", std::nullopt}, {L"COMSPEC", std::nullopt}});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForExit(60000));
    EXPECT_TRUE(harness::VisibleTopLevelWindows(program.ProcessId()).empty());
    EXPECT_EQ(0u, program.ExitCode());
}

class UninstallRegistrationsTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        ASSERT_TRUE(foreign_types::InstallForeignTypes(harness::FreshFolder(L"uninstall-owner") + L"\\Owner.exe"));
    }
    void TearDown() override
    {
        foreign_types::RemoveForeignTypes();
        CleanAssociationsTest::TearDown();
    }
};

}  // namespace

TEST_F(UninstallRegistrationsTest, EverythingSetupMadeIsTakenBack)
{
    const std::vector<std::wstring> before = ExportRegistry();
    for (const std::wstring& path : ShortcutPaths()) ASSERT_FALSE(FileExists(path)) << "left over: " << path.c_str();
    const std::wstring folder = harness::FreshFolder(L"uninstall-registrations");
    const std::wstring tool = harness::InstallTool(folder);
    ASSERT_FALSE(tool.empty());
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", ""));

    // Setup with every choice on.
    IntegrationOptions options;
    for (bool& flag : options.associate) flag = true;
    options.linkDesktop = options.linkStartMenu = options.linkPrograms = true;
    options.shellExt = options.cascadedMenu = options.menuIcons = true;
    SaveIntegrationOptions(options);
    ASSERT_TRUE(RegisterAppPath());
    RegisterShellExtensions(RowChange::Apply, options);
    ApplyAssociations(options);
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    ApplyShortcuts(options, L"");
    ASSERT_NO_FATAL_FAILURE(PointShortcutsAt(folder + L"\\Korvid.exe"));
    ASSERT_NO_FATAL_FAILURE(PointTemplatesAt(folder));
    RawSetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver",
                 L"UninstallString", L"Uninstall.exe");
    FreshStore();  // as at the end of setup

    EXPECT_EQ(L"Korvid.ZIP", RawString(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_EQ(L"Korvid.REV", RawString(HKEY_CLASSES_ROOT, L".rev", L""));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Korvid"));
    size_t made = 0;
    for (const std::wstring& path : ShortcutPaths()) made += FileExists(path) ? 1 : 0;
    // The desktop, the start menu and the all-users group (no per-user group beside it).
    EXPECT_GE(made, 3u);

    ASSERT_NO_FATAL_FAILURE(RunUninstaller(tool));

    // ".rev" too goes back to the program that owned it, instead of losing its key.
    EXPECT_EQ(L"ParityTool.rev", RawString(HKEY_CLASSES_ROOT, L".rev", L""));
    // Keys that the shell extension's registration created on the way to its values stay, empty;
    // every value is as it was.
    std::vector<std::wstring> after;
    for (const std::wstring& line : ExportRegistry()) {
        bool emptyKey = !line.empty() && line[0] == L'[';
        if (!emptyKey || std::find(before.begin(), before.end(), line) != before.end()) after.push_back(line);
    }
    EXPECT_TRUE(before == after) << ExportDifference(before, after).c_str();
    for (const wchar_t* className : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"})
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, className)) << className;
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Korvid"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid"));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Korvid"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe"));
    for (const std::wstring& path : ShortcutPaths()) EXPECT_FALSE(FileExists(path)) << path.c_str();
}
