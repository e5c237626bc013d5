// The context-menu items dialog shown in this process, which is not on Windows 11: the top-level
// boxes are always hidden here (the Windows 11 layouts are tested end to end).
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialog_ids.h"
#include "modal_driver.h"
#include "registry_test_support.h"
#include "settings/settings_store.h"
#include "setup/context_items_dialog.h"

namespace {

// Registry key under HKEY_CURRENT_USER where the dialog keeps one REG_DWORD per menu item (1
// shown, 0 hidden) and the AlwaysArc text.
const wchar_t kMenuItemsPath[] = L"Software\\Korvid\\Setup\\MenuItems";
// Key of the top-level choices; the top-level boxes are hidden in this process, so a value here is
// only ever written by a test and must survive the dialog's OK.
const wchar_t kTopItemsPath[] = L"Software\\Korvid\\Setup\\TopMenuItems";

// One menu item: its value name under kMenuItemsPath, the box that shows it and its first-run
// state.
struct Row {
    const wchar_t* name;
    int box;
    bool byDefault;
};

// The menu items: value name, box and whether a first run shows the command.
const Row kRows[] = {
    {L"ExtrTo", IDC_CONTEXTEXTRACTTO, true},       {L"ExtrHere", IDC_CONTEXTEXTRACTHERE, true},
    {L"Extr", IDC_CONTEXTEXTRACT, true},           {L"ExtrSep", IDC_CONTEXTEXTRACTSEPARATE, false},
    {L"OpenSFX", IDC_CONTEXTOPENSFX, true},        {L"OpenArc", IDC_CONTEXTOPENARC, true},
    {L"AddTo", IDC_CONTEXTADD, true},              {L"AddArc", IDC_CONTEXTADDARC, true},
    {L"EmailArc", IDC_CONTEXTEMAILARC, true},      {L"EmailOpt", IDC_CONTEXTEMAILARCOPT, false},
    {L"Test", IDC_CONTEXTTEST, true},              {L"Convert", IDC_CONTEXTCONVERT, false},
    {L"NewKBX", IDC_CONTEXTNEWKBX, true},          {L"NewZIP", IDC_CONTEXTNEWZIP, true},
    {L"SFXLocal", IDC_CONTEXTSFXLOCAL, true},      {L"SFXNetwork", IDC_CONTEXTSFXNETWORK, false},
    {L"SFXOther", IDC_CONTEXTSFXOTHER, false},     {L"DragAdd", IDC_CONTEXTDRAGADD, true},
    {L"DragExtr", IDC_CONTEXTDRAGEXTRACT, true},
};

// The six top-level boxes; with the 19 rows of kRows they make the 25 automatic check boxes
// counted in TopLevelBoxesHaveNamesOfTheirOwn.
const int kTopBoxes[] = {IDC_CONTEXTTOPEXTRACT,         IDC_CONTEXTTOPEXTRACTTO, IDC_CONTEXTTOPEXTRACTHERE,
                         IDC_CONTEXTTOPEXTRACTSEPARATE, IDC_CONTEXTTOPADDARC,    IDC_CONTEXTTOPADD};

// Reads a REG_DWORD under HKEY_CURRENT_USER; 99 stands for a missing value, another type or a size
// other than 4 bytes, so such a value never passes a check for 0, 1 or 5.
DWORD StoredNumber(const wchar_t* path, const wchar_t* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!RawValue(HKEY_CURRENT_USER, path, name, type, data) || type != REG_DWORD || data.size() != 4) return 99;
    return *reinterpret_cast<const DWORD*>(data.data());
}

// Creates the key as needed; a failed ASSERT_EQ ends only this helper, so the calling test goes on
// and fails at its own checks.
void SetNumber(const wchar_t* path, const wchar_t* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                             nullptr));
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

class ContextItems : public CleanSettingsTest {
protected:
    // Shows the dialog and runs the script on it; the dialog's result.
    INT_PTR ShowWith(bool cascaded, DialogScript script)
    {
        // The driver is built before Show so its timer already runs when the modal loop starts;
        // any second dialog has no script and would be cancelled and counted.
        ModalDriver driver({script});
        ContextItemsDialog dialog;
        INT_PTR result = dialog.Show(nullptr, cascaded);
        // Pending 0 proves the script ran; Cancelled 0 proves the driver never closed a dialog
        // itself, for lack of a script or for one left open too long.
        EXPECT_EQ(0u, driver.Pending());
        EXPECT_EQ(0, driver.Cancelled());
        return result;
    }
};

}  // namespace

TEST_F(ContextItems, FirstRunShowsTheDefaultsAndOkStoresThem)
{
    // Both layouts are checked; the stored items are deleted at the end of each pass so the
    // cascaded pass also meets a first run.
    for (bool cascaded : {false, true}) {
        INT_PTR result = ShowWith(cascaded, [](HWND dialog) {
            for (const Row& row : kRows) {
                EXPECT_TRUE(Visible(dialog, row.box)) << row.name;
                EXPECT_EQ(row.byDefault, Checked(dialog, row.box)) << row.name;
            }
            for (int box : kTopBoxes) EXPECT_FALSE(Visible(dialog, box)) << box;
            EXPECT_EQ(L"*.iso", ControlText(dialog, IDC_CONTEXTALWAYSARC));
            ModalDriver::Click(dialog, IDOK);
        });
        EXPECT_EQ(1, result);
        // OK stores every row, the unchecked ones as 0, not only those that differ from their
        // defaults.
        for (const Row& row : kRows) EXPECT_EQ(row.byDefault ? 1u : 0u, StoredNumber(kMenuItemsPath, row.name)) << row.name;
        EXPECT_EQ(L"*.iso", RawString(HKEY_CURRENT_USER, kMenuItemsPath, L"AlwaysArc"));
        // Hidden top-level boxes create no key at all.
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTopItemsPath)) << "top-level boxes were hidden";
        RawDeleteTree(HKEY_CURRENT_USER, kMenuItemsPath);
    }
}

TEST_F(ContextItems, StoredChoicesComeBackAndClicksAreStored)
{
    // Each row is stored as the opposite of its default, so a box showing its default would reveal
    // that the stored value was ignored.
    for (const Row& row : kRows) SetNumber(kMenuItemsPath, row.name, row.byDefault ? 0 : 1);
    // 5 is no state a box can show; finding it unchanged after OK proves the hidden top-level
    // boxes wrote nothing.
    SetNumber(kTopItemsPath, L"ExtrTo", 5);
    RawSetString(HKEY_CURRENT_USER, kMenuItemsPath, L"AlwaysArc", L"*.img;*.vhd");
    ShowWith(false, [](HWND dialog) {
        for (const Row& row : kRows) EXPECT_EQ(!row.byDefault, Checked(dialog, row.box)) << row.name;
        EXPECT_EQ(L"*.img;*.vhd", ControlText(dialog, IDC_CONTEXTALWAYSARC));
        // One default-on and one default-off row are clicked back to their defaults, and the
        // emptied AlwaysArc must be stored empty rather than reset to *.iso.
        ModalDriver::Click(dialog, IDC_CONTEXTTEST);
        ModalDriver::Click(dialog, IDC_CONTEXTSFXOTHER);
        SetDlgItemTextW(dialog, IDC_CONTEXTALWAYSARC, L"");
        ModalDriver::Click(dialog, IDOK);
    });
    for (const Row& row : kRows) {
        bool flipped = row.box == IDC_CONTEXTTEST || row.box == IDC_CONTEXTSFXOTHER;
        // A flipped row stores its default, any other row keeps the inverse: Test has byDefault
        // true and flipped true, so 1 is expected; ExtrTo has true and false, so 0.
        DWORD expected = (row.byDefault != flipped) ? 0 : 1;
        EXPECT_EQ(expected, StoredNumber(kMenuItemsPath, row.name)) << row.name;
    }
    EXPECT_EQ(L"", RawString(HKEY_CURRENT_USER, kMenuItemsPath, L"AlwaysArc"));
    EXPECT_EQ(5u, StoredNumber(kTopItemsPath, L"ExtrTo"));
}

TEST_F(ContextItems, CancelWritesNothing)
{
    INT_PTR result = ShowWith(false, [](HWND dialog) {
        ModalDriver::Click(dialog, IDC_CONTEXTEXTRACTTO);
        SetDlgItemTextW(dialog, IDC_CONTEXTALWAYSARC, L"*.x");
        ModalDriver::Click(dialog, IDCANCEL);
    });
    // Cancel returns 0 and leaves not even an empty key, although a box and the text were changed
    // first.
    EXPECT_EQ(0, result);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Korvid"));
}

TEST_F(ContextItems, PortableFileIsSavedAtOnceOnOkOnly)
{
    // Utf16File gives UTF-16 bytes behind a 2-byte byte-order mark; FreshStore comes after the
    // file is written so the store reads it, as the unchecked Test box then shows.
    const std::string original = Utf16File(L"HKCU\\Setup\\MenuItems\\Test=0\r\n");
    WriteBytes(IniPath(), original);
    FreshStore();
    ShowWith(false, [](HWND dialog) {
        EXPECT_FALSE(Checked(dialog, IDC_CONTEXTTEST));
        ModalDriver::Click(dialog, IDCANCEL);
    });
    // Cancel leaves the file byte for byte as it was.
    EXPECT_EQ(original, ReadBytes(IniPath()));

    ShowWith(false, [](HWND dialog) {
        ModalDriver::Click(dialog, IDC_CONTEXTTEST);
        ModalDriver::Click(dialog, IDOK);
    });
    // Read before the store is discarded, which would save it anyway.
    const std::string saved = ReadBytes(IniPath());
    // substr(2) drops the byte-order mark so each line is searched as text within the file; the
    // default AlwaysArc is written too, quoted, while the registry stays untouched.
    EXPECT_NE(std::string::npos, saved.find(Utf16File(L"HKCU\\Setup\\MenuItems\\Test=1\r\n").substr(2)));
    EXPECT_NE(std::string::npos, saved.find(Utf16File(L"HKCU\\Setup\\MenuItems\\AlwaysArc=\"*.iso\"").substr(2)));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Korvid"));
}

// A screen reader names a check box by its text: each top-level box must name its own command,
// never repeat another box's name.
TEST_F(ContextItems, TopLevelBoxesHaveNamesOfTheirOwn)
{
    // Boxes are keyed by their text in a multimap, so two boxes sharing a text show up as a count
    // of 2; GetWindow also walks hidden children, so the hidden top-level boxes are included.
    ShowWith(false, [](HWND dialog) {
        std::multimap<std::wstring, int> boxes;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            // Group boxes are Buttons of another type and the edit field is no Button, so both
            // drop out here.
            if (std::wstring(className) != L"Button" || type != BS_AUTOCHECKBOX) continue;
            boxes.emplace(ControlText(dialog, GetDlgCtrlID(child)), GetDlgCtrlID(child));
        }
        // 19 rows plus 6 top-level boxes.
        EXPECT_EQ(25u, boxes.size());
        for (int box : kTopBoxes) {
            const std::wstring name = ControlText(dialog, box);
            EXPECT_FALSE(name.empty()) << box;
            EXPECT_EQ(1u, boxes.count(name)) << box << " shares its name";
        }
        ModalDriver::Click(dialog, IDCANCEL);
    });
}

// Where the top-level column is hidden, the dialog closes up around it: the side groups sit next
// to the items, the buttons at the right edge, and nothing visible lies outside the dialog.
TEST_F(ContextItems, WithoutTheTopLevelColumnNoEmptyBandIsLeft)
{
    for (bool cascaded : {false, true}) {
        ShowWith(cascaded, [](HWND dialog) {
            // Turns a control's screen rectangle into dialog client coordinates; MapWindowPoints
            // takes the RECT as its two corner points.
            auto rectOf = [dialog](HWND control) {
                RECT rect = {};
                GetWindowRect(control, &rect);
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
                return rect;
            };
            // 12 dialog units in pixels for this dialog's font: the most space allowed between the
            // items group and the side group, and between the help button and the right edge.
            RECT gap = {0, 0, 12, 0};
            MapDialogRect(dialog, &gap);
            RECT client = {};
            GetClientRect(dialog, &client);
            const RECT items = rectOf(GetDlgItem(dialog, IDC_CONTEXTMENUITEMS));
            const RECT side = rectOf(GetDlgItem(dialog, IDC_CONTEXTNEWMENU));
            const RECT help = rectOf(GetDlgItem(dialog, IDHELP));
            EXPECT_LT(items.right, side.left);
            EXPECT_LE(side.left - items.right, gap.right);
            EXPECT_LE(client.right - help.right, gap.right);
            // The longest item still fits its group.
            EXPECT_LE(rectOf(GetDlgItem(dialog, IDC_CONTEXTEMAILARCOPT)).right, items.right);
            // Every visible child must lie horizontally within the client area; hidden children
            // are skipped.
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (!IsWindowVisible(child)) continue;
                const RECT rect = rectOf(child);
                EXPECT_LE(rect.right, client.right) << GetDlgCtrlID(child);
                EXPECT_GE(rect.left, client.left) << GetDlgCtrlID(child);
            }
            ModalDriver::Click(dialog, IDCANCEL);
        });
    }
}
