// Dialog localization on real dialog windows: control texts and caption from the language file,
// scaling by the SIZE entry, and the right-to-left layout.

#include <gtest/gtest.h>

#include <string>

#include "dialog_ids.h"
#include "loc/dialog_localization.h"
#include "loc_test_support.h"
#include "test_dialog_ids.h"

using namespace loc_test;

namespace {

// Both hooks load an empty language table, so lines and the right-to-left switch set by one test
// are gone before the next.
class DialogLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguageLines({}); }
    void TearDown() override { UseLanguageLines({}); }
};

// Window and control geometry of a dialog, control rectangles in client coordinates.
struct Geometry {
    RECT window{};
    RECT client{};
    std::vector<std::pair<int, RECT>> controls;
};

// Children are walked in z order. Two dialogs made from the same template list the same controls
// in the same order, so tests compare before and after entry by entry.
Geometry Measure(HWND dialog)
{
    Geometry g;
    g.window = WindowRectOf(dialog);
    g.client = ClientRectOf(dialog);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        g.controls.emplace_back(GetDlgCtrlID(child), ControlRectIn(dialog, child));
    return g;
}

TEST_F(DialogLocalizationTest, EmptyTableKeepsTemplateTextsCaptionAndSize)
{
    TestDialog plain(L"SETUPDLG", nullptr);
    Geometry before = Measure(plain.get());
    // The second argument names the language section to apply; with no lines loaded there is
    // nothing to apply, so texts and size must stay as in the template.
    TestDialog localized(L"SETUPDLG", L"SETUPDLG");
    Geometry after = Measure(localized.get());
    EXPECT_EQ(localized.caption(), L"Korvid setup");
    EXPECT_EQ(localized.text(IDC_ASSOCKBX), L"KBX");
    EXPECT_EQ(localized.text(IDOK), L"OK");
    EXPECT_EQ(Width(after.window), Width(before.window));
    EXPECT_EQ(Height(after.window), Height(before.window));
}

TEST_F(DialogLocalizationTest, ControlsWithAnEntryShowItsTextOthersKeepTheTemplates)
{
    // ":DIALOG NAME" opens a section. An entry is either a key with the rest of the line or a key,
    // a comma and a quoted text. The DONEDLG section's IDC_ASSOCZIP entry must not reach SETUPDLG,
    // though SETUPDLG has that control.
    UseLanguageLines({L":DIALOG SETUPDLG", L"IDC_ASSOCKBX Korvid-Archive", L"IDC_SHELLEXT, \"In die Shell einbinden\"",
                      L"IDOK Weiter", L"IDHELP Hilfe", L":DIALOG DONEDLG", L"IDC_ASSOCZIP nicht hier"});
    TestDialog dialog(L"SETUPDLG", L"SETUPDLG");
    EXPECT_EQ(dialog.text(IDC_ASSOCKBX), L"Korvid-Archive");
    EXPECT_EQ(dialog.text(IDC_SHELLEXT), L"In die Shell einbinden");
    EXPECT_EQ(dialog.text(IDOK), L"Weiter");
    EXPECT_EQ(dialog.text(IDHELP), L"Hilfe");
    EXPECT_EQ(dialog.text(IDC_ASSOCZIP), L"ZIP");
    EXPECT_EQ(dialog.text(IDCANCEL), L"Cancel");
    EXPECT_EQ(dialog.caption(), L"Korvid setup");
}

TEST_F(DialogLocalizationTest, TextsAreInPlaceWhenTheDialogsOwnInitialisationRuns)
{
    UseLanguageLines({L":DIALOG DONEDLG", L"CAPTION Einrichtung beendet", L"IDC_THANKS Danke!"});
    TestDialog dialog(L"DONEDLG", L"DONEDLG");
    // record() holds what the dialog saw in its own WM_INITDIALOG, so the caption must already be
    // translated when that message arrives.
    EXPECT_EQ(dialog.record().captionAtInit, L"Einrichtung beendet");
    EXPECT_EQ(dialog.text(IDC_THANKS), L"Danke!");
}

TEST_F(DialogLocalizationTest, SizeAndCaptionRowsNeverBecomeControlTexts)
{
    // Applied under the name SETUPDLG to a dialog that has a control with id 0.
    UseLanguageLines({L":DIALOG SETUPDLG", L"CAPTION Neu", L"SIZE 100*100"});
    // TESTPLACED is measured unlocalized first. "SIZE 100*100" is not an accepted scale, so the
    // geometry must not change, while the caption still applies and the control with id 0 keeps
    // its template text.
    TestDialog plain(L"TESTPLACED", nullptr);
    Geometry before = Measure(plain.get());
    TestDialog dialog(L"TESTPLACED", L"SETUPDLG");
    EXPECT_EQ(dialog.text(0), L"Zero");
    EXPECT_EQ(dialog.caption(), L"Neu");
    Geometry after = Measure(dialog.get());
    EXPECT_EQ(Width(after.window), Width(before.window));
    EXPECT_EQ(Height(after.window), Height(before.window));
}

// Each scale of the SIZE row moves and sizes the dialog and every control in its own direction
// only; the frame around the client area stays as it was.
TEST_F(DialogLocalizationTest, ScalesMoveAndSizeTheDialogAndEveryControl)
{
    // Each case pairs a dialog with a SIZE line and the two percentages that line stands for.
    struct Case {
        const wchar_t* dialogName;
        const wchar_t* sizeLine;
        int horizontal, vertical;
    } cases[] = {
        {L"SETUPDLG", L"SIZE 120*100", 120, 100},
        {L"SETUPCONTEXTITEMS", L"SIZE 110*125", 110, 125},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE takes a narrow string. The copy widens each character to char, which is
        // enough for these ASCII names.
        SCOPED_TRACE(std::string(c.dialogName, c.dialogName + wcslen(c.dialogName)));
        // The table is emptied for the plain dialog, so its measurements are those of the
        // template.
        UseLanguageLines({});
        TestDialog plain(c.dialogName, nullptr);
        Geometry before = Measure(plain.get());
        UseLanguageLines({std::wstring(L":DIALOG ") + c.dialogName, c.sizeLine, L"CAPTION Kontextmen\u00FC"});
        TestDialog dialog(c.dialogName, c.dialogName);
        Geometry after = Measure(dialog.get());

        EXPECT_EQ(dialog.caption(), L"Kontextmen\u00FC");
        // Scaling uses integer arithmetic and truncates; for example, a client 300 wide at 120 per
        // cent becomes 360.
        EXPECT_EQ(after.client.right, before.client.right * c.horizontal / 100);
        EXPECT_EQ(after.client.bottom, before.client.bottom * c.vertical / 100);
        // Window size minus client size is the frame. It must stay the same, so only the client
        // area grows.
        EXPECT_EQ(Width(after.window) - after.client.right, Width(before.window) - before.client.right);
        EXPECT_EQ(Height(after.window) - after.client.bottom, Height(before.window) - before.client.bottom);
        // Both dialogs come from one template, so the controls can be matched by index.
        ASSERT_EQ(after.controls.size(), before.controls.size());
        for (size_t i = 0; i < before.controls.size(); ++i) {
            const RECT& b = before.controls[i].second;
            const RECT& a = after.controls[i].second;
            int id = before.controls[i].first;
            // Each edge is truncated on its own; for example, a left edge of 7 at 110 per cent
            // stays 7, since 770 / 100 is 7.
            EXPECT_EQ(a.left, b.left * c.horizontal / 100) << id;
            EXPECT_EQ(a.top, b.top * c.vertical / 100) << id;
            EXPECT_EQ(Width(a), Width(b) * c.horizontal / 100) << id;
            // A one-line edit keeps the height its font needs.
            if (id != IDC_CONTEXTALWAYSARC) {
                EXPECT_EQ(Height(a), Height(b) * c.vertical / 100) << id;
            }
        }
    }
}

// The parameter is the text after "SIZE ". Only TearDown resets the table, because each test loads
// its own lines.
class InvalidSizeTest : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void TearDown() override { UseLanguageLines({}); }
};

TEST_P(InvalidSizeTest, IsIgnoredWhileTheCaptionStillApplies)
{
    UseLanguageLines({});
    TestDialog plain(L"DONEDLG", nullptr);
    Geometry before = Measure(plain.get());
    // Every value is refused: a missing second number, a zero, a negative number, a non-digit, or
    // 100*100, which would change nothing.
    UseLanguageLines({L":DIALOG DONEDLG", std::wstring(L"SIZE ") + GetParam(), L"CAPTION Fertig"});
    TestDialog dialog(L"DONEDLG", L"DONEDLG");
    Geometry after = Measure(dialog.get());
    EXPECT_EQ(dialog.caption(), L"Fertig");
    // The whole window rectangle is compared, so a refused SIZE must not move the dialog either.
    EXPECT_TRUE(EqualRect(&after.window, &before.window));
    // Only the first child in z order is checked.
    EXPECT_TRUE(EqualRect(&after.controls[0].second, &before.controls[0].second));
}

INSTANTIATE_TEST_SUITE_P(Texts, InvalidSizeTest,
                         ::testing::Values(L"120", L"0*100", L"120*0", L"-120*100", L"100*-5", L"x*120", L"100*100"));

TEST_F(DialogLocalizationTest, CentredDialogKeepsItsCentreOthersTheirCorner)
{
    // Both sections are loaded at once. LocalizeDialog is then called directly on dialogs created
    // unlocalized, so the rectangle taken before the call is the template's.
    UseLanguageLines({L":DIALOG TESTCOMBOS", L"SIZE 140*120", L":DIALOG TESTPLACED", L"SIZE 140*120"});
    TestDialog centred(L"TESTCOMBOS", nullptr);
    RECT before = WindowRectOf(centred.get());
    LocalizeDialog(centred.get(), L"TESTCOMBOS");
    RECT after = WindowRectOf(centred.get());
    // Left plus right is twice the horizontal centre. The tolerance of 1 allows growth to split
    // unevenly; for example, 61 extra pixels may give 30 to the left and 31 to the right, a
    // difference of 1 in the sums.
    EXPECT_LE(abs((after.left + after.right) - (before.left + before.right)), 1);
    EXPECT_LE(abs((after.top + after.bottom) - (before.top + before.bottom)), 1);
    EXPECT_GT(Width(after), Width(before));

    // TESTPLACED must grow from its top-left corner, which stays put.
    TestDialog placed(L"TESTPLACED", nullptr);
    before = WindowRectOf(placed.get());
    LocalizeDialog(placed.get(), L"TESTPLACED");
    after = WindowRectOf(placed.get());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_GT(Width(after), Width(before));
    EXPECT_GT(Height(after), Height(before));
}

TEST_F(DialogLocalizationTest, CentredDialogStaysInsideTheWorkAreaOfItsMonitor)
{
    // At 150 per cent each way the dialog grows enough that a position near a work-area edge would
    // push it out.
    UseLanguageLines({L":DIALOG TESTCOMBOS", L"SIZE 150*150"});
    TestDialog dialog(L"TESTCOMBOS", nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(dialog.get(), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    // start is the unlocalized size. Each case restores that size before localizing again, since
    // every LocalizeDialog call grows the window.
    const RECT start = WindowRectOf(dialog.get());
    // The positions put the dialog near the top-left corner, near the bottom-right corner, and
    // flush against the right edge, halfway down.
    struct Case {
        const char* where;
        int left;
        int top;
    } cases[] = {
        {"top left corner", work.left + 10, work.top + 5},
        {"bottom right corner", work.right - Width(start) - 10, work.bottom - Height(start) - 5},
        {"right edge", work.right - Width(start), (work.top + work.bottom - Height(start)) / 2},
    };
    for (const Case& c : cases) {
        SetWindowPos(dialog.get(), nullptr, c.left, c.top, Width(start), Height(start), SWP_NOZORDER);
        LocalizeDialog(dialog.get(), L"TESTCOMBOS");
        RECT after = WindowRectOf(dialog.get());
        EXPECT_GT(Width(after), Width(start)) << c.where;
        EXPECT_GE(after.left, work.left) << c.where;
        EXPECT_GE(after.top, work.top) << c.where;
        EXPECT_LE(after.right, work.right) << c.where;
        EXPECT_LE(after.bottom, work.bottom) << c.where;
    }
}

TEST_F(DialogLocalizationTest, DropDownComboBoxesKeepTheirListSimpleOnesDoNot)
{
    // plain is created before the SIZE line is loaded, so it keeps the template geometry.
    TestDialog plain(L"TESTCOMBOS", nullptr);
    UseLanguageLines({L":DIALOG TESTCOMBOS", L"SIZE 120*100"});
    TestDialog dialog(L"TESTCOMBOS", L"TESTCOMBOS");
    for (int id : {IDC_TEST_DROPDOWN, IDC_TEST_DROPDOWNLIST}) {
        RECT listBefore{};
        RECT listAfter{};
        // CB_GETDROPPEDCONTROLRECT gives the list's rectangle as it would open, in screen
        // coordinates, so both lists can be compared.
        SendMessageW(plain.item(id), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&listBefore));
        SendMessageW(dialog.item(id), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&listAfter));
        // Scaled by the closed box's height alone, the list would shrink to nothing.
        EXPECT_GE(Height(listAfter), Height(listBefore)) << id;
        // With a vertical percentage of 100, every height must stay as it was; the closed box of a
        // drop-down combo box keeps its template height.
        EXPECT_EQ(Height(WindowRectOf(dialog.item(id))), Height(WindowRectOf(plain.item(id)))) << id;
        // The list is as wide as the box, so it scales with the horizontal percentage, truncated.
        EXPECT_EQ(Width(listAfter), Width(listBefore) * 120 / 100) << id;
    }
    // A simple combo box has its list always showing, so its window height is compared directly.
    EXPECT_EQ(Height(WindowRectOf(dialog.item(IDC_TEST_SIMPLE))), Height(WindowRectOf(plain.item(IDC_TEST_SIMPLE))));
}

TEST_F(DialogLocalizationTest, RightToLeftLanguageMirrorsTheDialogFromItsCreation)
{
    // The dialog is created before the switch is set, so it is laid out left to right;
    // exStyleAtInit is the extended style seen in WM_INITDIALOG.
    TestDialog leftToRight(L"SETUPDLG", L"SETUPDLG");
    EXPECT_EQ(leftToRight.record().exStyleAtInit & WS_EX_LAYOUTRTL, 0);
    RECT okLtr = WindowRectOf(leftToRight.item(IDOK));
    RECT helpLtr = WindowRectOf(leftToRight.item(IDHELP));
    EXPECT_LT(okLtr.left, helpLtr.left);

    GetLanguageTable().SetRightToLeft(true);
    TestDialog rightToLeft(L"SETUPDLG", L"SETUPDLG");
    // The layout flag must already be set when the dialog's own initialisation runs, not added
    // afterwards.
    EXPECT_EQ(rightToLeft.record().exStyleAtInit & WS_EX_LAYOUTRTL, WS_EX_LAYOUTRTL);
    RECT dialog = WindowRectOf(rightToLeft.get());
    RECT ok = WindowRectOf(rightToLeft.item(IDOK));
    RECT help = WindowRectOf(rightToLeft.item(IDHELP));
    EXPECT_GT(ok.left, help.left);
    // OK sits as far from the left edge as it sat from the right edge before.
    RECT dialogLtr = WindowRectOf(leftToRight.get());
    // Both rectangles are in screen coordinates, so each distance is taken from the edge of its
    // own dialog.
    EXPECT_EQ(ok.left - dialog.left, dialogLtr.right - okLtr.right);
}

TEST_F(DialogLocalizationTest, RightToLeftDialogStaysMirroredWhenScaled)
{
    // The switch is set before the plain dialog is created, so the reference layout is already
    // mirrored.
    GetLanguageTable().SetRightToLeft(true);
    TestDialog plain(L"SETUPDLG", nullptr);
    RECT dialogBefore = WindowRectOf(plain.get());
    RECT okBefore = WindowRectOf(plain.item(IDOK));
    UseLanguageLines({L":DIALOG SETUPDLG", L"SIZE 120*100"});
    // The switch is set again after the new lines are loaded, so the scaled dialog is mirrored as
    // well.
    GetLanguageTable().SetRightToLeft(true);
    TestDialog dialog(L"SETUPDLG", L"SETUPDLG");
    RECT dialogAfter = WindowRectOf(dialog.get());
    RECT okAfter = WindowRectOf(dialog.item(IDOK));
    RECT helpAfter = WindowRectOf(dialog.item(IDHELP));
    EXPECT_GT(okAfter.left, helpAfter.left);
    // Positions count from the right edge of the client area, and scale from there.
    int frame = (Width(dialogBefore) - ClientRectOf(plain.get()).right) / 2;
    EXPECT_EQ((dialogAfter.right - frame) - okAfter.right, ((dialogBefore.right - frame) - okBefore.right) * 120 / 100);
}

// With the left-to-right table the extended style must stay as it was; after the switch it gains
// WS_EX_LAYOUTRTL and nothing else.
TEST_F(DialogLocalizationTest, ApplyRightToLeftLayoutChangesNothingForLeftToRight)
{
    TestDialog dialog(L"DONEDLG", nullptr);
    LONG before = GetWindowLongW(dialog.get(), GWL_EXSTYLE);
    ApplyRightToLeftLayout(dialog.get());
    EXPECT_EQ(GetWindowLongW(dialog.get(), GWL_EXSTYLE), before);
    GetLanguageTable().SetRightToLeft(true);
    ApplyRightToLeftLayout(dialog.get());
    EXPECT_EQ(GetWindowLongW(dialog.get(), GWL_EXSTYLE), before | WS_EX_LAYOUTRTL);
}

TEST_F(DialogLocalizationTest, FindDialogTextFindsTheItemOfTheDialogCutToCapacity)
{
    UseLanguageLines({L":DIALOG SETUPDLG", L"CAPTION Einrichtung", L":DIALOG DONEDLG", L"SIZE 120*110"});
    wchar_t buffer[32] = L"unchanged";
    EXPECT_TRUE(FindDialogText(L"SETUPDLG", L"CAPTION", buffer, 32));
    EXPECT_STREQ(buffer, L"Einrichtung");
    // The capacity counts the terminator; 5 leaves room for four characters, so "Einrichtung"
    // becomes "Einr", and the call still returns true.
    EXPECT_TRUE(FindDialogText(L"SETUPDLG", L"CAPTION", buffer, 5));
    EXPECT_STREQ(buffer, L"Einr");
    EXPECT_TRUE(FindDialogText(L"DONEDLG", L"SIZE", buffer, 32));
    EXPECT_STREQ(buffer, L"120*110");
    // The buffer is refilled after the successful lookups, so the last check shows that neither
    // failing lookup writes to it.
    wcscpy(buffer, L"unchanged");
    // False comes both for a key that its section lacks and for a section that has no lines at
    // all.
    EXPECT_FALSE(FindDialogText(L"DONEDLG", L"CAPTION", buffer, 32));
    EXPECT_FALSE(FindDialogText(L"SETUPCONTEXTITEMS", L"SIZE", buffer, 32));
    EXPECT_STREQ(buffer, L"unchanged");
}

}  // namespace
