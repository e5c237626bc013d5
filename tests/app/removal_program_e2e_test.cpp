// The entry a setup writes, used by the system's own removal program: it must start our
// uninstaller, not a program planted where an unquoted path with blanks would lead.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/process_runner.h"
#include "harness/recorded_runs.h"
#include "harness/tool_install.h"
#include "setup_e2e_support.h"

using namespace setup_e2e;

namespace {

const wchar_t kInstallFolder[] = L"C:\\Program Files\\Korvid";
const wchar_t kPlanted[] = L"C:\\Program.exe";

class RemovalProgram : public SetupE2eTest {
protected:
    void TearDown() override
    {
        for (const std::wstring& file : {std::wstring(kPlanted), std::wstring(kPlanted) + L".args.txt"})
            DeleteFileW(file.c_str());
        for (const wchar_t* name : {L"Uninstall.exe", L"Uninstall.exe.args.txt", L"korvid.ini"})
            DeleteFileW((std::wstring(kInstallFolder) + L"\\" + name).c_str());
        RemoveDirectoryW(kInstallFolder);
        SetupE2eTest::TearDown();
    }
};

}  // namespace

TEST_F(RemovalProgram, StartsTheUninstallerOfAFolderWithBlanks)
{
    Version().Windows10();
    CreateDirectoryW(kInstallFolder, nullptr);
    const std::wstring tool = harness::InstallTool(kInstallFolder);
    ASSERT_FALSE(tool.empty());
    {
        auto setup = Start(tool, L"-setup", {{L"sfxcmd", std::wstring(L"-s")}});
        ASSERT_TRUE(setup->WaitForExit(60000));
        ASSERT_EQ(0u, setup->ExitCode());
    }
    EXPECT_EQ(L"\"" + tool + L"\"", RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));

    // The recorder stands in for the uninstaller, and for a program planted at the path's first blank.
    ASSERT_TRUE(harness::InstallRecorder(tool));
    ASSERT_TRUE(harness::InstallRecorder(kPlanted));
    harness::RunningProgram removal(L"C:\\windows\\system32\\uninstaller.exe", L"--remove \"Korvid archiver\"");
    ASSERT_TRUE(removal.Started());
    ASSERT_TRUE(removal.WaitForExit(60000));

    ASSERT_TRUE(harness::WaitForRecordedRuns(tool, 1, 20000));
    EXPECT_TRUE(harness::RecordedRuns(kPlanted).empty());
    const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(tool);
    ASSERT_EQ(1u, runs.size());
    EXPECT_TRUE(runs[0].arguments.empty()) << "no switches: the uninstall job";
}
