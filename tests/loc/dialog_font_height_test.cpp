// The bold dialog font follows the screen resolution the process starts with.
#include <windows.h>

#include <gtest/gtest.h>

#include "fs/path.h"
#include "harness/process_runner.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// Sets the resolution Wine reports to processes started from now on; the old value comes back at
// the end of the scope.
class ScreenResolution {
public:
    explicit ScreenResolution(DWORD dotsPerInch)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        key_.put(), nullptr);
        DWORD size = sizeof(previous_);
        hadValue_ = RegQueryValueExW(key_.get(), L"LogPixels", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS;
        Set(dotsPerInch);
    }
    ~ScreenResolution()
    {
        if (hadValue_)
            Set(previous_);
        else
            RegDeleteValueW(key_.get(), L"LogPixels");
    }

private:
    void Set(DWORD value)
    {
        RegSetValueExW(key_.get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }

    UniqueHkey key_;
    DWORD previous_ = 0;
    bool hadValue_ = false;
};

}  // namespace

TEST(DialogFontHeight, FollowsTheScreenResolution)
{
    const std::wstring probe = ExecutableSiblingPath(L"fixtures\\font_probe.exe");
    struct Case {
        DWORD dotsPerInch;
        DWORD expectedHeight;  // negated: a character height in pixels
    } cases[] = {{96, 12}, {100, 12}, {108, 13}, {120, 15}, {144, 18}, {192, 24}};
    for (const Case& c : cases) {
        ScreenResolution resolution(c.dotsPerInch);
        harness::RunningProgram program(probe, L"");
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.WaitForExit(15000));
        EXPECT_EQ(c.expectedHeight, program.ExitCode()) << c.dotsPerInch << " dots per inch";
    }
}
