// Reading the SIZE entry of a dialog, and the arithmetic of the scaled rectangles.

#include <gtest/gtest.h>

#include <climits>

#include "loc/dialog_scale.h"

namespace {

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
    EXPECT_EQ(ParseDialogScale(GetParam().text, scale), GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(scale.horizontal, GetParam().horizontal);
        EXPECT_EQ(scale.vertical, GetParam().vertical);
    }
}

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
    EXPECT_EQ(ScaleByPercent(-7, 150), -10);   // -10.5
    EXPECT_EQ(ScaleByPercent(0, 500), 0);
}

TEST(DialogScale, HugePercentagesDoNotOverflow)
{
    EXPECT_EQ(ScaleByPercent(2000, INT_MAX), 1 << 20);
    EXPECT_EQ(ScaleByPercent(-2000, INT_MAX), -(1 << 20));
}

TEST(DialogScale, ScaledDialogKeepsItsCentreAndFrame)
{
    RECT window{100, 50, 406, 255};  // client 300 x 180, frame 6 x 25
    RECT client{0, 0, 300, 180};
    RECT scaled = ScaledDialogRect(window, client, DialogScale{120, 100});
    EXPECT_EQ(scaled.right - scaled.left, 366);
    EXPECT_EQ(scaled.bottom - scaled.top, 205);
    EXPECT_EQ(scaled.left, 70);
    EXPECT_EQ(scaled.top, 50);
    RECT corner = ScaledDialogRect(RECT{10, 5, 316, 210}, client, DialogScale{200, 200});
    EXPECT_EQ(corner.left, 0);
    EXPECT_EQ(corner.top, 0);
}

}  // namespace
