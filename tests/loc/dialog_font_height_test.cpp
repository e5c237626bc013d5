// The bold dialog font follows the screen resolution the process starts with.
#include <windows.h>

#include <gtest/gtest.h>

#include "fs/path.h"
#include "harness/process_runner.h"
#include "harness/saved_registry_value.h"

TEST(DialogFontHeight, FollowsTheScreenResolution)
{
    const std::wstring probe = ExecutableSiblingPath(L"fixtures\\font_probe.exe");
    struct Case {
        DWORD dotsPerInch;
        DWORD expectedHeight;  // negated: a character height in pixels
    } cases[] = {{96, 12}, {100, 12}, {108, 13}, {120, 15}, {144, 18}, {192, 24}};
    // The resolution Wine reports to processes started from now on; put back at the end.
    SavedRegistryValue resolution(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
    for (const Case& c : cases) {
        resolution.SetDword(c.dotsPerInch);
        harness::RunningProgram program(probe, L"");
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.WaitForExit(15000));
        EXPECT_EQ(c.expectedHeight, program.ExitCode()) << c.dotsPerInch << " dots per inch";
    }
}
