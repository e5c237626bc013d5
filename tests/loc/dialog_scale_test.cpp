// Reading the SIZE entry of a dialog, and the arithmetic of the scaled rectangles.

#include <gtest/gtest.h>

#include <climits>

#include "loc/dialog_scale.h"

namespace {

// horizontal and vertical are only compared when valid is true.
struct ScaleCase {
    const wchar_t* text;
    bool valid;
    int horizontal;
    int vertical;
};

class ParseDialogScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ParseDialogScaleTest, ReadsTwoPositivePercentages)
{
    DialogScale scale;
    // For refused texts the returned flag alone is checked; the contents of scale are then
    // ignored.
    EXPECT_EQ(ParseDialogScale(GetParam().text, scale), GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(scale.horizontal, GetParam().horizontal);
        EXPECT_EQ(scale.vertical, GetParam().vertical);
    }
}

// The cases show three points. 100*100 is refused as no change. Leading white space is refused.
// Trailing non-digits after either number are passed over, as in 120x*130y.
INSTANTIATE_TEST_SUITE_P(Texts, ParseDialogScaleTest,
                         ::testing::Values(ScaleCase{L"120*110", true, 120, 110}, ScaleCase{L"120*100", true, 120, 100},
                                           ScaleCase{L"100*90", true, 100, 90}, ScaleCase{L"100*100", false, 0, 0},
                                           ScaleCase{L"120", false, 0, 0}, ScaleCase{L"", false, 0, 0},
                                           ScaleCase{L"0*100", false, 0, 0}, ScaleCase{L"100*0", false, 0, 0},
                                           ScaleCase{L"-120*100", false, 0, 0}, ScaleCase{L"*120", false, 0, 0},
                                           ScaleCase{L"120x*130y", true, 120, 130},
                                           ScaleCase{L" 120*110", false, 0, 0}));

TEST(DialogScale, PercentagesTruncateTowardZero)
{
    EXPECT_EQ(ScaleByPercent(301, 120), 361);  // 361.2
    // Truncation goes toward zero, so -10.5 becomes -10, not -11.
    EXPECT_EQ(ScaleByPercent(-7, 150), -10);   // -10.5
    EXPECT_EQ(ScaleByPercent(0, 500), 0);
}

TEST(DialogScale, HugePercentagesDoNotOverflow)
{
    // 2000 times INT_MAX does not fit in an int; the result is held at plus or minus 1 << 20
    // instead of wrapping.
    EXPECT_EQ(ScaleByPercent(2000, INT_MAX), 1 << 20);
    EXPECT_EQ(ScaleByPercent(-2000, INT_MAX), -(1 << 20));
}

const RECT kPrimaryWork{0, 0, 1280, 984};

// A scaled dialog keeps its centre and its frame, moved only as far as its monitor's work area
// demands.
TEST(DialogScale, ScaledDialogKeepsItsCentreInsideTheWorkAreaOfItsMonitor)
{
    // Every window in the cases is 306 by 205 around this client, which gives the frame of 6 by
    // 25.
    const RECT client{0, 0, 300, 180};  // frame 6 x 25
    struct Case {
        const char* monitor;
        RECT work;
        RECT window;
        DialogScale scale;
        POINT expected;  // top-left corner; the size is the client scaled plus the frame
    } cases[] = {
        {"primary, centred, wider only", kPrimaryWork, {100, 50, 406, 255}, {120, 100}, {70, 50}},
        {"primary, near its corner", kPrimaryWork, {10, 5, 316, 210}, {200, 200}, {0, 0}},
        {"primary, near its far corner", kPrimaryWork, {964, 770, 1270, 975}, {200, 200}, {1280 - 606, 984 - 385}},
        {"left of the primary", {-1920, 0, 0, 1040}, {-1900, 20, -1594, 225}, {200, 200}, {-1920, 0}},
        {"left of the primary, at its right edge", {-1920, 0, 0, 1040}, {-320, 400, -14, 605}, {200, 200},
         {-606, 310}},
        {"above the primary", {0, -1080, 1920, -40}, {800, -300, 1106, -95}, {200, 200}, {650, -40 - 385}},
        {"left of the primary, dialog larger than it", {-800, 0, 0, 560}, {-500, 100, -194, 305}, {300, 300},
         {-800, 0}},
    };
    // First case: the window's centre x is (100 + 406) / 2 = 253, and the new width is 360 + 6 =
    // 366, so left is 253 - 183 = 70. The height stays 205, so top stays 50.
    for (const Case& c : cases) {
        RECT scaled = ScaledDialogRect(c.window, client, c.scale, c.work);
        EXPECT_EQ(scaled.left, c.expected.x) << c.monitor;
        EXPECT_EQ(scaled.top, c.expected.y) << c.monitor;
        // In the far corner and edge cases the size stays as computed and only the position moves,
        // for example to 1280 - 606. A dialog larger than its work area is pinned to the area's
        // top-left corner.
        EXPECT_EQ(scaled.right - scaled.left, 300 * c.scale.horizontal / 100 + 6) << c.monitor;
        EXPECT_EQ(scaled.bottom - scaled.top, 180 * c.scale.vertical / 100 + 25) << c.monitor;
    }
}

}  // namespace
