// A run that ended before its script could run leaves the script's private folder in the Windows
// Temp folder; the next uninstall takes it away with its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/interpreter_stand_in.h"
#include "harness/process_runner.h"
#include "harness/recorded_runs.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "util/unique_resource.h"

namespace {

std::vector<std::wstring> EntriesOf(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &data));
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &data) != FALSE) {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    }
    return names;
}

DWORD RunSilently(const harness::ToolInstall& install, DWORD& processId)
{
    harness::RunningProgram program(install.tool, L"-s", install.Environment());
    EXPECT_TRUE(program.Started()) << program.StartError();
    EXPECT_TRUE(program.WaitForExit(60000));
    processId = program.ProcessId();
    return program.ExitCode();
}

}  // namespace

TEST(UninstallScript, FolderOfARunEndedBeforeItsScriptGoesWithTheNextRun)
{
    const std::wstring windowsTemp = harness::UninstallScriptsFolder();
    const std::vector<std::wstring> before = EntriesOf(windowsTemp);
    harness::ToolInstall install(L"leftover-script");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"a.txt"), "data"));
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "a.txt\r\n"));

    DWORD firstRun = 0;
    {
        // The script is left in its folder and never runs, as when the run is ended just before
        // starting it.
        harness::InterpreterStandIn interpreter;
        ASSERT_TRUE(interpreter.Ready());
        EXPECT_EQ(0u, RunSilently(install, firstRun));
        ASSERT_TRUE(harness::WaitForRecordedRuns(interpreter.Path(), 1, 20000));
    }
    const std::wstring prefix = L"Kbx$Uninstall" + std::to_wstring(firstRun) + L".";
    bool left = false;
    for (const std::wstring& name : EntriesOf(windowsTemp)) left = left || name.find(prefix) == 0;
    ASSERT_TRUE(left) << "the ended run's folder is there";

    // The product is installed anew and uninstalled again.
    harness::ToolInstall again(L"leftover-script-again");
    ASSERT_TRUE(harness::WriteFileBytes(again.Path(L"a.txt"), "data"));
    ASSERT_TRUE(harness::WriteFileBytes(again.Path(L"Uninstall.lst"), "a.txt\r\n"));
    DWORD secondRun = 0;
    RunSilently(again, secondRun);
    EXPECT_TRUE(harness::WaitUntilGone(again.folder, 30000));
    std::vector<std::wstring> after = EntriesOf(windowsTemp);
    for (int i = 0; i < 300 && after != before; ++i) {
        Sleep(100);
        after = EntriesOf(windowsTemp);
    }
    EXPECT_EQ(before, after) << "nothing of either run is left in the Windows Temp folder";
}
