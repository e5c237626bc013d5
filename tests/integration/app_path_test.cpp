// The application path in both registry views, the theme icon and the version text, in this
// process (the test program's folder stands for the program's folder).

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>

#include "fs/path.h"
#include "harness/saved_registry_value.h"
#include "integration/app_path.h"
#include "shell_test_support.h"
#include "util/unique_resource.h"

using namespace shelltest;

namespace {

class AppPathTest : public ::testing::Test {
protected:
    void SetUp() override { CleanShellRegistrations(); }
    void TearDown() override { CleanShellRegistrations(); }
};

// Wine links the 32-bit App Paths key to the 64-bit one (as the key is shared on current Windows), so
// both views show the same values here whichever writes reached them.
TEST_F(AppPathTest, WritesTheArchiverAndItsFolderInBothViews)
{
    ASSERT_TRUE(RegisterAppPath());
    const std::wstring archiver = ExecutableSiblingPath(L"Korvid.exe");
    std::wstring folder = archiver;
    folder.resize(folder.find_last_of(L'\\'));
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAppPathsKey, L"", view), archiver) << view;
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAppPathsKey, L"Path", view), folder) << view;
    }
}

// A real key descriptor that refuses setting values on the very key the first write opens.
TEST_F(AppPathTest, RefusedFirstWriteGivesFalse)
{
    UniqueHkey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
              ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR denying = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;0x2;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                     &denying, nullptr));
    ASSERT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, denying), ERROR_SUCCESS);
    LocalFree(denying);
    {
        UniqueHkey probe;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_SET_VALUE, probe.put()), ERROR_ACCESS_DENIED);
    }

    EXPECT_FALSE(RegisterAppPath());
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)})
        EXPECT_FALSE(ReadText(HKEY_LOCAL_MACHINE, kAppPathsKey, L"", view).has_value()) << view;

    PSECURITY_DESCRIPTOR open = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KA;;;WD)", SDDL_REVISION_1, &open, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, open), ERROR_SUCCESS);
    LocalFree(open);
}

TEST(ThemeIcon, NamesAnExistingFileOrNothing)
{
    SavedRegistryValue icon(HKEY_CURRENT_USER, L"Software\\Korvid\\Interface\\Themes", L"ShellExtIcon");
    const std::wstring existing = ExecutablePath();
    const std::wstring deleted = ExecutableSiblingPath(L"no-such-theme.ico");
    struct Case {
        const wchar_t* label;
        const std::wstring* stored;  // null: no value
        std::wstring expected;
    } cases[] = {
        {L"none", nullptr, L""},
        {L"existing file", &existing, existing},
        {L"deleted file", &deleted, L""},
    };
    for (const Case& c : cases) {
        if (c.stored)
            icon.SetString(*c.stored);
        else
            icon.Remove();
        EXPECT_EQ(ThemeIconPath(), c.expected) << c.label;
    }
}

}  // namespace
