// The integration choices in the setup dialog's check boxes: each type's box, the record shown and
// read back, and which boxes are enabled.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "dialog_ids.h"
#include "harness/test_files.h"
#include "loc/message_key_table.h"
#include "registry_test_support.h"
#include "setup/option_boxes.h"
#include "util/unique_resource.h"

namespace {

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus; the procedure handles no
// other message.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The setup dialog from the test program's own resources, modeless and never shown.
class SetupDialog {
public:
    SetupDialog()
    {
        // Loaded once and kept for the process so that a rich edit control in the template can be
        // created.
        static UniqueModule richEdit(LoadLibraryW(L"riched20.dll"));
        // window_ stays null if creation fails, which each test asserts against before use.
        window_ = CreateDialogParamW(GetModuleHandleW(nullptr), L"SETUPDLG", nullptr, PassiveDialogProc, 0);
    }
    ~SetupDialog()
    {
        if (window_) DestroyWindow(window_);
    }
    SetupDialog(const SetupDialog&) = delete;
    SetupDialog& operator=(const SetupDialog&) = delete;

    HWND get() const { return window_; }
    bool Checked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(window_, id)) != FALSE; }
    std::wstring Text(int id) const
    {
        wchar_t text[256] = L"";
        GetDlgItemTextW(window_, id, text, 256);
        return text;
    }

private:
    HWND window_ = nullptr;
};

std::wstring UpperWithoutDot(const wchar_t* extension)
{
    // Skips the leading dot and upper-cases the rest: ".abc" gives "ABC".
    std::wstring text = extension + 1;
    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
}

class OptionBoxesTest : public CleanSettingsTest {};

TEST_F(OptionBoxesTest, EachTypeHasTheBoxThatNamesIt)
{
    SetupDialog dialog;
    ASSERT_NE(nullptr, dialog.get());
    for (size_t i = 0; i < kArchiveTypeCount; ++i) {
        const ArchiveType& type = kArchiveTypeTable[i];
        IntegrationOptions options;
        // Only type i is associated, so only its box may be checked.
        options.associate[i] = true;
        OptionsToDialog(dialog.get(), options);
        for (size_t other = 0; other < kArchiveTypeCount; ++other)
            EXPECT_EQ(other == i, dialog.Checked(kArchiveTypeTable[other].boxId)) << type.primaryExtension;
        EXPECT_EQ(UpperWithoutDot(type.primaryExtension), dialog.Text(type.boxId));

        // The language file addresses the same box by the type's key.
        const std::string key = std::string("$SETUPDLG:") + type.languageKey;
        // Needs one row carrying both this box's id and "$SETUPDLG:" followed by the type's
        // languageKey; a row matching only one of them does not count.
        bool keyed = false;
        for (const MessageKeyRow& row : kMessageKeyTable) {
            if (row.id == static_cast<uint32_t>(type.boxId) && key == row.key) keyed = true;
        }
        EXPECT_TRUE(keyed) << type.languageKey;
    }
}

TEST_F(OptionBoxesTest, BoxesShowTheRecordAndGiveItBack)
{
    SetupDialog dialog;
    ASSERT_NE(nullptr, dialog.get());
    IntegrationOptions shown;
    // Odd types on and even ones off, so a box read for its neighbour would show.
    for (size_t i = 0; i < kArchiveTypeCount; ++i) shown.associate[i] = (i % 2) == 1;
    shown.linkDesktop = true;
    shown.linkPrograms = true;
    shown.shellExt = true;
    shown.menuIcons = true;
    shown.legacyMenu = true;
    shown.extAll = true;
    OptionsToDialog(dialog.get(), shown);

    EXPECT_TRUE(dialog.Checked(IDC_LINKDESKTOP));
    EXPECT_FALSE(dialog.Checked(IDC_LINKSTARTMENU));
    EXPECT_FALSE(dialog.Checked(IDC_SHELLCASCADED));
    EXPECT_TRUE(dialog.Checked(IDC_SHELLLEGACYMENU));

    IntegrationOptions read;
    // Set true beforehand so that false results prove OptionsFromDialog wrote these fields; extAll
    // comes back false although the shown record had it true.
    read.extAll = true;
    read.cascadedMenu = true;
    OptionsFromDialog(dialog.get(), read);
    for (size_t i = 0; i < kArchiveTypeCount; ++i) EXPECT_EQ(shown.associate[i], read.associate[i]) << i;
    EXPECT_TRUE(read.linkDesktop);
    EXPECT_FALSE(read.linkStartMenu);
    EXPECT_TRUE(read.linkPrograms);
    EXPECT_TRUE(read.shellExt);
    EXPECT_FALSE(read.cascadedMenu);
    EXPECT_TRUE(read.menuIcons);
    EXPECT_TRUE(read.legacyMenu);
    EXPECT_FALSE(read.extAll);
}

// The shell extension's own box is enabled unless a portable settings file forbids integration;
// the boxes of its options follow the extension's choice either way, and the classic-menu choice
// exists only on Windows 11.
TEST_F(OptionBoxesTest, ShellOptionsAreEnabledWithTheShellExtension)
{
    // The portable case runs second, after the registry case, and FreshStore reloads the store
    // from the file just written.
    const struct {
        const char* settingsFile;  // nullptr: none
        bool extensionBoxEnabled;
    } cases[] = {
        {nullptr, true},
        {"Global\\Integration=0\r\n", false},
    };
    for (const auto& c : cases) {
        if (c.settingsFile) {
            // Plain 8-bit text here, unlike the UTF-16 files of the other tests.
            ASSERT_TRUE(harness::WriteFileBytes(IniPath(), c.settingsFile));
            FreshStore();
        }
        SetupDialog dialog;
        ASSERT_NE(nullptr, dialog.get());
        for (bool shellExt : {true, false}) {
            IntegrationOptions options;
            options.shellExt = shellExt;
            OptionsToDialog(dialog.get(), options);
            const std::string where = std::string(c.settingsFile ? "portable, " : "") + (shellExt ? "on" : "off");
            EXPECT_EQ(c.extensionBoxEnabled, dialog.Enabled(IDC_SHELLEXT)) << where;
            // The cascaded and icon boxes follow shellExt in both cases, even where the
            // extension's own box is disabled; the legacy-menu box stays disabled throughout.
            EXPECT_EQ(shellExt, dialog.Enabled(IDC_SHELLCASCADED)) << where;
            EXPECT_EQ(shellExt, dialog.Enabled(IDC_SHELLICONS)) << where;
            EXPECT_FALSE(dialog.Enabled(IDC_SHELLLEGACYMENU)) << where;
        }
    }
}

}  // namespace
