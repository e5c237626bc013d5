// Opening through the shell of the desktop: what it takes starts (as the desktop's user), in the
// folder given; where it takes nothing, the caller's own opening is what starts it.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "harness/recorded_runs.h"
#include "harness/tool_install.h"
#include "util/desktop_shell_open.h"

namespace {

TEST(DesktopShellOpen, AProgramHandedToTheDesktopsShellStarts)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring folder = harness::FreshFolder(L"desktop-shell-open");
    const std::wstring program = folder + L"\\Korvid.exe";
    ASSERT_TRUE(harness::InstallRecorder(program));
    const bool taken = OpenThroughDesktopShell(program, folder);
    std::printf("[ DESKTOP  ] the desktop's shell %s\n", taken ? "took the program" : "is not there");
    if (taken) {
        ASSERT_TRUE(harness::WaitForRecordedRuns(program, 1, 20000));
        const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(program);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(runs[0].arguments.empty());
        EXPECT_EQ(CompareStringOrdinal(runs[0].workingFolder.c_str(), -1, folder.c_str(), -1, TRUE), CSTR_EQUAL);
    } else {
        Sleep(500);
        EXPECT_TRUE(harness::RecordedRuns(program).empty());
    }
    CoUninitialize();
}

}  // namespace
