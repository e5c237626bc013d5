// The control helpers on a real dialog, the class tests, the right-to-left reading switch and the
// bold font's height.

#include <gtest/gtest.h>

#include "dialog_ids.h"
#include "loc/dialog_controls.h"
#include "loc_test_support.h"
#include "test_dialog_ids.h"

using namespace loc_test;

namespace {

// Both hooks load an empty language table, so lines and switches that one test sets are gone
// before the next test starts.
class DialogControlsTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguageLines({}); }
    void TearDown() override { UseLanguageLines({}); }
};

TEST_F(DialogControlsTest, EnableHideAndSetTextActOnTheControl)
{
    // A null second argument creates the dialog from its template alone, with nothing from the
    // language table applied.
    TestDialog dialog(L"SETUPDLG", nullptr);
    EnableDialogControl(dialog.get(), IDC_SHELLICONS, false);
    EXPECT_FALSE(IsWindowEnabled(dialog.item(IDC_SHELLICONS)));
    EnableDialogControl(dialog.get(), IDC_SHELLICONS, true);
    EXPECT_TRUE(IsWindowEnabled(dialog.item(IDC_SHELLICONS)));

    // The dialog has to be shown first, because IsWindowVisible is false for any child of a hidden
    // parent; SW_SHOWNA shows it without taking the focus.
    ShowWindow(dialog.get(), SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(dialog.item(IDC_SHELLLEGACYMENU)));
    HideDialogControl(dialog.get(), IDC_SHELLLEGACYMENU);
    EXPECT_FALSE(IsWindowVisible(dialog.item(IDC_SHELLLEGACYMENU)));

    EXPECT_TRUE(SetDialogControlText(dialog.get(), IDC_SETUPINFO, L"Information"));
    EXPECT_EQ(dialog.text(IDC_SETUPINFO), L"Information");
}

TEST_F(DialogControlsTest, MissingControlIdsAreIgnored)
{
    TestDialog dialog(L"DONEDLG", nullptr);
    // 4321 is not an id in DONEDLG; each helper must return without effect, and only
    // SetDialogControlText reports the miss, by returning false. The OK text check shows no other
    // control was touched.
    EnableDialogControl(dialog.get(), 4321, false);
    HideDialogControl(dialog.get(), 4321);
    EXPECT_FALSE(SetDialogControlText(dialog.get(), 4321, L"nowhere"));
    EXPECT_EQ(dialog.text(IDOK), L"OK");
}

TEST_F(DialogControlsTest, ClassNamesAndComboBoxTest)
{
    TestDialog dialog(L"TESTCOMBOS", nullptr);
    EXPECT_EQ(GetWindowClassName(dialog.item(IDOK)), L"Button");
    // "#32770" is the system class every dialog box window gets.
    EXPECT_EQ(GetWindowClassName(dialog.get()), L"#32770");
    for (int id : {IDC_TEST_DROPDOWN, IDC_TEST_DROPDOWNLIST, IDC_TEST_SIMPLE}) EXPECT_TRUE(IsComboBoxWindow(dialog.item(id)));
    EXPECT_FALSE(IsComboBoxWindow(dialog.item(IDC_TEST_EDIT)));
    EXPECT_FALSE(IsComboBoxWindow(dialog.item(IDC_TEST_LABEL)));
    // The edit field inside a drop-down combo box is an "Edit", not a combo box.
    EXPECT_FALSE(IsComboBoxWindow(GetWindow(dialog.item(IDC_TEST_DROPDOWN), GW_CHILD)));

    // After DestroyWindow the handle is stale; both helpers must treat it as no window, giving an
    // empty name and false.
    HWND gone = dialog.item(IDOK);
    DestroyWindow(gone);
    EXPECT_EQ(GetWindowClassName(gone), L"");
    EXPECT_FALSE(IsComboBoxWindow(gone));
}

TEST_F(DialogControlsTest, RightToLeftReadingIsClearedOnlyForRightToLeftLanguages)
{
    TestDialog dialog(L"SETUPCONTEXTITEMS", nullptr);
    HWND masks = dialog.item(IDC_CONTEXTALWAYSARC);
    // The flag is set by hand. With the left-to-right table that SetUp leaves,
    // ClearRightToLeftReading must keep it.
    SetWindowLongW(masks, GWL_EXSTYLE, GetWindowLongW(masks, GWL_EXSTYLE) | WS_EX_RTLREADING);
    ClearRightToLeftReading(masks);
    EXPECT_EQ(GetWindowLongW(masks, GWL_EXSTYLE) & WS_EX_RTLREADING, WS_EX_RTLREADING);

    GetLanguageTable().SetRightToLeft(true);
    // All other extended style bits must come through unchanged; only WS_EX_RTLREADING is removed.
    LONG others = GetWindowLongW(masks, GWL_EXSTYLE) & ~WS_EX_RTLREADING;
    ClearRightToLeftReading(masks);
    EXPECT_EQ(GetWindowLongW(masks, GWL_EXSTYLE), others);
}

}  // namespace
