// An install folder where the run's lock file cannot be made while no run holds it: waiting would
// not change that, so a setup or an uninstall ends at once with "access denied" and does nothing,
// instead of waiting and reporting another run.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/e2e_paths.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "setup_e2e_support.h"

namespace {

// The fixture takes away whatever a setup would leave, should one get through.
class UnmakeableLock : public setup_e2e::SetupE2eTest {};

TEST_F(UnmakeableLock, AFolderInPlaceOfTheLockFileEndsTheRunWithAccessDenied)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* arguments;
    } cases[] = {
        {L"unmakeable-lock-uninstall", L"-s"},
        {L"unmakeable-lock-setup", L"-setup -s"},
    };
    for (const Case& c : cases) {
        const harness::ToolInstall install(c.name);
        ASSERT_FALSE(install.tool.empty());
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"listed.txt"), "data"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "listed.txt\r\n"));
        ASSERT_TRUE(CreateDirectoryW(install.Path(L"Uninstall.lock").c_str(), nullptr));

        harness::RunningProgram program(install.tool, c.arguments, install.Environment());
        ASSERT_TRUE(program.Started()) << program.StartError();
        ASSERT_TRUE(program.WaitForExit(60000));
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), program.ExitCode()) << c.arguments;
        // Nothing was done: the listed file and the list are where they were.
        EXPECT_EQ("data", harness::ReadFileBytes(install.Path(L"listed.txt"))) << c.arguments;
        EXPECT_TRUE(harness::PathExists(install.Path(L"Uninstall.lst"))) << c.arguments;
    }
}

}  // namespace
