// The options record: its defaults on a first run, the ".jar" and ".iso" rules and what saving
// writes.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "association_test_support.h"
#include "integration/integration_options.h"

using namespace assoc_test;

namespace {

// User key that holds the saved shell options; the per-type "Set" choices live in each extension's
// backup key, and the shortcut choices under Links below it.
const wchar_t kSetupPath[] = L"Software\\Korvid\\Setup";
const wchar_t kLinksPath[] = L"Software\\Korvid\\Setup\\Links";

// Fixture on the clean-associations harness that hands ".jar" and ".iso" to UseExtensions, the two
// types whose first-run check depends on who owns them now.
class IntegrationOptionsTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        UseExtensions({L".jar", L".iso"});
    }
};

// With nothing saved, every type except ".jar" starts checked; of the shortcuts only Programs is
// on, and the shell extension and menu icons are on.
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
    // Each row sets the same owner and saved choice on both ".jar" and ".iso". Read together, the
    // rows say ".jar" is checked only when the owner is ours or "Set" is 1, and ".iso" unless
    // another program owns it or "Set" is 0: "DiscViewer.iso" with no choice unchecks both, while
    // "Korvid" with Set 0 unchecks both too, so a saved choice outranks ownership.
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
            // Both the class key and the saved choice are cleared first, so one row's values never
            // carry into the next.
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
    // A "Set" of 7 reads back as checked: any nonzero value counts, not only 1.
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
    // Every third type is checked (indices 0, 3, 6, …), so each check below expects 1 there and 0
    // elsewhere.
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
    // Secondary spellings get no backup key at all; only each type's primary extension carries its
    // choice.
    for (const wchar_t* secondary : {L".tlz", L".lha", L".tgz", L".xxe", L".uu", L".tbz2", L".bz", L".tbz", L".taz",
                                     L".txz", L".tzst"}) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, BackupKey(secondary))) << secondary;
    }
    // Options left at their defaults are still written, as 0, beside the ones set to true.
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kLinksPath, L"Desktop"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, kLinksPath, L"StartMenu"));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kLinksPath, L"Programs"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"ShellExt"));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"CascadedMenu"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"MenuIcons"));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, kSetupPath, L"LegacyMenu"));
    // extAll was set true, yet neither it nor NewContextMenu is written to the setup key.
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kSetupPath, L"ExtAll"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kSetupPath, L"NewContextMenu"));
}

}  // namespace
