// The options record: its defaults on a first run, the ".jar" and ".iso" rules, what saving writes,
// and its transfer to and from the setup dialog's check boxes.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "association_test_support.h"
#include "dialog_ids.h"
#include "harness/test_files.h"
#include "integration/integration_options.h"
#include "loc/message_key_table.h"
#include "util/unique_resource.h"

using namespace assoc_test;

namespace {

const wchar_t kSetupPath[] = L"Software\\Korvid\\Setup";
const wchar_t kLinksPath[] = L"Software\\Korvid\\Setup\\Links";

INT_PTR CALLBACK PassiveDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The setup dialog from the test program's own resources, modeless and never shown.
class SetupDialog {
public:
    SetupDialog()
    {
        static UniqueModule richEdit(LoadLibraryW(L"riched20.dll"));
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
    std::wstring text = extension + 1;
    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
}

class IntegrationOptionsTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        UseExtensions({L".jar", L".iso"});
    }
};

TEST_F(IntegrationOptionsTest, FirstRunChecksEveryTypeButJarAndTheUsualShellOptions)
{
    IntegrationOptions options;
    LoadIntegrationOptions(options);
    for (size_t i = 0; i < kArchiveTypeCount; ++i)
        EXPECT_EQ(i != kJarTypeIndex, options.associate[i]) << kArchiveTypeTable[i].primaryExtension;
    EXPECT_FALSE(options.linkDesktop);
    EXPECT_FALSE(options.linkStartMenu);
    EXPECT_TRUE(options.linkPrograms);
    EXPECT_TRUE(options.shellExt);
    EXPECT_FALSE(options.cascadedMenu);  // the test prefix is not Windows 11
    EXPECT_TRUE(options.menuIcons);
    EXPECT_FALSE(options.legacyMenu);
    EXPECT_FALSE(options.extAll);
}

TEST_F(IntegrationOptionsTest, JarAndIsoFollowTheirCurrentOwner)
{
    struct Case {
        const wchar_t* owner;  // nullptr: no key
        DWORD set;             // 2: no saved choice
        bool jar;
        bool iso;
    } cases[] = {
        {nullptr, 2, false, true},       {L"", 2, false, true},           {L"DiscViewer.iso", 2, false, false},
        {L"Korvid", 2, true, true},      {L"korvid.zip", 1, true, true},  {L"Korvid", 0, false, false},
        {L"DiscViewer.iso", 1, false, false},
    };
    for (const Case& c : cases) {
        for (const wchar_t* extension : {L".jar", L".iso"}) {
            RawDeleteTree(HKEY_CLASSES_ROOT, extension);
            if (c.owner) RawSetString(HKEY_CLASSES_ROOT, extension, L"", c.owner);
            RawDeleteTree(HKEY_CURRENT_USER, BackupKey(extension));
            if (c.set != 2) RawSetDword(HKEY_CURRENT_USER, BackupKey(extension), L"Set", c.set);
        }
        IntegrationOptions options;
        LoadIntegrationOptions(options);
        const std::wstring label = std::wstring(c.owner ? c.owner : L"<no key>") + L" set " + std::to_wstring(c.set);
        EXPECT_EQ(c.jar, options.associate[kJarTypeIndex]) << label;
        EXPECT_EQ(c.iso, options.associate[kIsoTypeIndex]) << label;
    }
}

TEST_F(IntegrationOptionsTest, SavedChoicesAreReadBack)
{
    RawSetDword(HKEY_CURRENT_USER, BackupKey(L".7z"), L"Set", 0);
    RawSetDword(HKEY_CURRENT_USER, BackupKey(L".zst"), L"Set", 7);
    RawSetDword(HKEY_CURRENT_USER, kLinksPath, L"Desktop", 1);
    RawSetDword(HKEY_CURRENT_USER, kLinksPath, L"Programs", 0);
    RawSetDword(HKEY_CURRENT_USER, kSetupPath, L"ShellExt", 0);
    RawSetDword(HKEY_CURRENT_USER, kSetupPath, L"CascadedMenu", 1);
    RawSetDword(HKEY_CURRENT_USER, kSetupPath, L"LegacyMenu", 1);
    IntegrationOptions options;
    LoadIntegrationOptions(options);
    EXPECT_FALSE(options.associate[6]);
    EXPECT_TRUE(options.associate[16]);
    EXPECT_TRUE(options.linkDesktop);
    EXPECT_FALSE(options.linkPrograms);
    EXPECT_FALSE(options.shellExt);
    EXPECT_TRUE(options.cascadedMenu);
    EXPECT_TRUE(options.legacyMenu);
}

TEST_F(IntegrationOptionsTest, SavingWritesThePrimaryTypesAndTheOtherChoicesOnly)
{
    IntegrationOptions options;
    for (size_t i = 0; i < kArchiveTypeCount; ++i) options.associate[i] = (i % 3) == 0;
    options.linkStartMenu = true;
    options.shellExt = true;
    options.menuIcons = true;
    options.extAll = true;
    SaveIntegrationOptions(options);

    for (size_t i = 0; i < kArchiveTypeCount; ++i) {
        const wchar_t* extension = kArchiveTypeTable[i].primaryExtension;
        EXPECT_EQ((i % 3) == 0 ? 1u : 0u, RawDword(HKEY_CURRENT_USER, BackupKey(extension), L"Set")) << extension;
    }
    for (const wchar_t* secondary : {L".tlz", L".lha", L".tgz", L".xxe", L".uu", L".tbz2", L".bz", L".tbz", L".taz",
                                     L".txz", L".tzst"}) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, BackupKey(secondary))) << secondary;
    }
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kLinksPath, L"Desktop"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, kLinksPath, L"StartMenu"));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kLinksPath, L"Programs"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"ShellExt"));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"CascadedMenu"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"MenuIcons"));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"LegacyMenu"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kSetupPath, L"ExtAll"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kSetupPath, L"NewContextMenu"));
}

TEST_F(IntegrationOptionsTest, EachTypeHasTheBoxThatNamesIt)
{
    SetupDialog dialog;
    ASSERT_NE(nullptr, dialog.get());
    for (size_t i = 0; i < kArchiveTypeCount; ++i) {
        const ArchiveType& type = kArchiveTypeTable[i];
        IntegrationOptions options;
        options.associate[i] = true;
        OptionsToDialog(dialog.get(), options);
        for (size_t other = 0; other < kArchiveTypeCount; ++other)
            EXPECT_EQ(other == i, dialog.Checked(kArchiveTypeTable[other].boxId)) << type.primaryExtension;
        EXPECT_EQ(UpperWithoutDot(type.primaryExtension), dialog.Text(type.boxId));

        // The language file addresses the same box by the type's key.
        const std::string key = std::string("$SETUPDLG:") + type.languageKey;
        bool keyed = false;
        for (const MessageKeyRow& row : kMessageKeyTable) {
            if (row.id == static_cast<uint32_t>(type.boxId) && key == row.key) keyed = true;
        }
        EXPECT_TRUE(keyed) << type.languageKey;
    }
}

TEST_F(IntegrationOptionsTest, BoxesShowTheRecordAndGiveItBack)
{
    SetupDialog dialog;
    ASSERT_NE(nullptr, dialog.get());
    IntegrationOptions shown;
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

TEST_F(IntegrationOptionsTest, ShellOptionsAreEnabledWithTheShellExtension)
{
    SetupDialog dialog;
    ASSERT_NE(nullptr, dialog.get());
    for (bool shellExt : {true, false}) {
        IntegrationOptions options;
        options.shellExt = shellExt;
        OptionsToDialog(dialog.get(), options);
        EXPECT_TRUE(dialog.Enabled(IDC_SHELLEXT)) << shellExt;
        EXPECT_EQ(shellExt, dialog.Enabled(IDC_SHELLCASCADED)) << shellExt;
        EXPECT_EQ(shellExt, dialog.Enabled(IDC_SHELLICONS)) << shellExt;
        // The classic-menu choice exists only on Windows 11.
        EXPECT_FALSE(dialog.Enabled(IDC_SHELLLEGACYMENU)) << shellExt;
    }
}

TEST_F(IntegrationOptionsTest, PortableFileWithoutIntegrationDisablesTheShellExtensionBox)
{
    ASSERT_TRUE(harness::WriteFileBytes(BesideExecutable(L"Korvid.ini"), "Global\\Integration=0\r\n"));
    FreshStore();

    SetupDialog dialog;
    ASSERT_NE(nullptr, dialog.get());
    for (bool shellExt : {true, false}) {
        IntegrationOptions options;
        options.shellExt = shellExt;
        OptionsToDialog(dialog.get(), options);
        EXPECT_FALSE(dialog.Enabled(IDC_SHELLEXT)) << shellExt;
        EXPECT_EQ(shellExt, dialog.Enabled(IDC_SHELLCASCADED)) << shellExt;
        EXPECT_EQ(shellExt, dialog.Enabled(IDC_SHELLICONS)) << shellExt;
    }
}

}  // namespace
