// The window watcher behind scripts/run: every window answered, the program's exit code handed on,
// and a run that outlives its time limit ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/process_runner.h"
#include "harness/tool_install.h"

namespace {

const harness::EnvironmentChanges kNoInstaller = {{L"sfxcmd", std::nullopt}, {L"sfxname", std::nullopt}};

std::wstring WatcherPath() { return harness::PathFromEnvironment(L"KORVID_WATCHER"); }

// The watcher's exit code, or -1 when it did not end within the time.
long Watch(const std::wstring& tool, const std::wstring& options, const std::wstring& toolArguments)
{
    std::wstring folder = tool.substr(0, tool.find_last_of(L'\\'));
    harness::RunningProgram watcher(WatcherPath(), options + L" -- \"" + tool + L"\" " + toolArguments, kNoInstaller,
                                    folder);
    EXPECT_TRUE(watcher.Started());
    if (!watcher.WaitForExit(90000)) return -1;
    return static_cast<long>(watcher.ExitCode());
}

}  // namespace

TEST(WindowWatcher, AnswersEveryWindowAndHandsOnTheExitCode)
{
    const std::wstring tool = harness::InstallTool(harness::FreshFolder(L"watcher"));
    ASSERT_FALSE(tool.empty());
    EXPECT_EQ(0, Watch(tool, L"--pause 100", L"-warning"));
    // Cancel in the setup dialog: the tool's own exit code 1 comes through.
    EXPECT_EQ(1, Watch(tool, L"--pause 100 --answer cancel", L"-setup"));
    // A cancelled setup still writes the entry for the placed files; later tests expect none.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver");
}

TEST(WindowWatcher, EndsAProgramThatOutlivesTheTimeLimit)
{
    const std::wstring tool = harness::InstallTool(harness::FreshFolder(L"watcher-limit"));
    ASSERT_FALSE(tool.empty());
    EXPECT_EQ(124, Watch(tool, L"--timeout 2", L"-wait -wait -wait -wait"));
}
