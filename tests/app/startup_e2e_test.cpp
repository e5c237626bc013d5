// The built Uninstall.exe, started as a user or the installer would start it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/own_strings.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/window_probe.h"
#include "resource_ids.h"

using harness::RunningProgram;

namespace {

using harness::OwnString;

std::wstring InstallFreshTool(const std::wstring& testName)
{
    std::wstring tool = harness::InstallTool(harness::FreshFolder(testName));
    EXPECT_FALSE(tool.empty()) << "cannot copy " << harness::BuiltToolPath();
    return tool;
}

// Runs to the end without showing anything; returns the seconds it took.
double RunWithoutWindows(const std::wstring& tool, const std::wstring& arguments,
                         const harness::EnvironmentChanges& environment = {}, DWORD exitCode = 0)
{
    RunningProgram program(tool, arguments, environment);
    EXPECT_TRUE(program.Started());
    bool exited = false;
    for (int i = 0; i < 300 && !exited; ++i) {
        EXPECT_TRUE(harness::VisibleTopLevelWindows(program.ProcessId()).empty()) << arguments.substr(0, 80);
        exited = program.WaitForExit(50);
    }
    EXPECT_TRUE(exited) << arguments.substr(0, 80);
    EXPECT_EQ(exitCode, program.ExitCode()) << arguments.substr(0, 80);
    return program.ElapsedSeconds();
}

const harness::EnvironmentChanges kNoInstaller = {{L"sfxcmd", std::nullopt}};

}  // namespace

TEST(Startup, WaitPausesTwoSecondsPerSwitch)
{
    std::wstring tool = InstallFreshTool(L"wait");
    // How long each switch pauses, and that the installer's line makes none, is held in-process
    // (switches_test.cpp); here the whole program must outlast its pauses and end with 0.
    EXPECT_GE(RunWithoutWindows(tool, L"-wait", kNoInstaller), 1.95);
    EXPECT_GE(RunWithoutWindows(tool, L"-wait /WAITFOR", kNoInstaller), 3.95);
}

// A run with a switch other than "setup" is no uninstall: a listed file and the product's settings
// stay, even with the installer asking for a silent run.
TEST(Startup, MsiDoesNothing)
{
    std::wstring tool = InstallFreshTool(L"msi");
    std::wstring folder = tool.substr(0, tool.find_last_of(L'\\'));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\listed.txt", "data"));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", "listed.txt\r\n"));
    const std::wstring settingsKey = L"Software\\Korvid\\Setup";
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"Marker", REG_SZ, L"1", 4));

    RunWithoutWindows(tool, L"-msi", {{L"sfxcmd", std::wstring(L"-s")}});

    EXPECT_EQ("data", harness::ReadFileBytes(folder + L"\\listed.txt"));
    EXPECT_EQ("listed.txt\r\n", harness::ReadFileBytes(folder + L"\\Uninstall.lst"));
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"Marker", RRF_RT_REG_SZ, nullptr,
                                          nullptr, nullptr));
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Korvid");
}

TEST(Startup, WarningShowsOneInformationBox)
{
    std::wstring tool = InstallFreshTool(L"warning");
    RunningProgram program(tool, L"-warning", kNoInstaller);
    ASSERT_TRUE(program.Started());
    HWND box = harness::WaitForWindow(program.ProcessId(), L"#32770", 15000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1u, harness::VisibleTopLevelWindows(program.ProcessId()).size());

    harness::WindowInfo info = harness::ReadWindow(box);
    EXPECT_EQ(OwnString(IDS_UNINSTALLKBX), info.caption);
    std::wstring shouldDelete = OwnString(IDS_UNINSTALLSHOULDDELETE);
    shouldDelete.replace(shouldDelete.find(L"%s"), 2, tool);
    EXPECT_EQ(OwnString(IDS_UNINSTALLCOMPLETED) + L"\n" + shouldDelete, info.TextOf(L"Static"));
    bool hasIcon = false;
    for (const harness::ControlInfo& control : info.controls)
        hasIcon = hasIcon || (control.className == L"Static" && (control.style & SS_TYPEMASK) == SS_ICON);
    EXPECT_TRUE(hasIcon);
    EXPECT_FALSE(program.WaitForExit(300)) << "the box must wait for the user";

    ASSERT_TRUE(harness::PressButton(box, IDOK));
    ASSERT_TRUE(program.WaitForExit(10000));
    EXPECT_EQ(0u, program.ExitCode());
}

TEST(Startup, InstallerLineCannotStartJobsOrEffects)
{
    std::wstring tool = InstallFreshTool(L"sfxcmd");
    // A setup dialog or the warning box would show; that "wait" makes no pause is held in-process
    // (switches_test.cpp).
    const harness::EnvironmentChanges installer = {
        {L"sfxcmd", std::wstring(L"\"C:\\Temp\\korvid.exe\" -setup -warning -wait -init1")}};
    RunWithoutWindows(tool, L"-msi", installer);

    std::wstring tooLong = L"-warning ";
    tooLong.resize(1500, L'w');
    RunWithoutWindows(tool, L"-msi", {{L"sfxcmd", tooLong}});
}

TEST(Startup, HostileCommandLinesEndNormally)
{
    std::wstring tool = InstallFreshTool(L"hostile");
    std::wstring huge = L"-msi -init";
    huge.append(32000 - huge.size(), L'x');
    std::wstring manySwitches;
    while (manySwitches.size() < 31990) manySwitches += L"-x ";
    // Switches of which none is known make an invalid command line (1639).
    const struct {
        std::wstring line;
        DWORD exitCode;
    } lines[] = {
        {L"\"-msi -setup", 0},  // unbalanced quote: one token, so no setup
        {L"-", 1639},
        {L"/", 1639},
        {L"-msi \x01\x02\x1b[31m -\x7f", 0},
        {L"-msi \"\"\"\"\"", 0},
        {huge, 0},
        {manySwitches, 1639},
    };
    for (const auto& c : lines) RunWithoutWindows(tool, c.line, kNoInstaller, c.exitCode);
}
