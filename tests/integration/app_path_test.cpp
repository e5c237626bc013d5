// The application path in both registry views, the theme icon and the version text, in this
// process (the test program's folder stands for the program's folder).

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "fs/path.h"
#include "harness/machine_snapshot.h"
#include "harness/saved_registry_value.h"
#include "integration/app_path.h"
#include "integration/registration_table.h"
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

// On XP x64, Server 2003 and Vista the 32-bit view's App Paths is a key of its own, not the 64-bit
// one. Wine makes the 32-bit key a registry link to the 64-bit one; with the link replaced by a
// real key, the prefix has the older layout. The link comes back with the object.
class SeparateAppPathsViews {
public:
    SeparateAppPathsViews()
    {
        UniqueHkey link;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLinkPath, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                          link.put()) != ERROR_SUCCESS)
            return;
        DWORD type = 0;
        DWORD size = sizeof(target_);
        if (RegQueryValueExW(link.get(), L"SymbolicLinkValue", nullptr, &type, reinterpret_cast<BYTE*>(target_),
                             &size) != ERROR_SUCCESS ||
            type != REG_LINK)
            return;
        targetBytes_ = size;
        using DeleteKeyCall = LONG(NTAPI*)(HANDLE);
        auto deleteKey = reinterpret_cast<DeleteKeyCall>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
        if (!deleteKey || deleteKey(link.get()) != 0) return;
        link.reset();
        UniqueHkey real;
        split_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLinkPath, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                 nullptr, real.put(), nullptr) == ERROR_SUCCESS;
    }
    ~SeparateAppPathsViews()
    {
        if (targetBytes_ == 0) return;
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kLinkPath);
        UniqueHkey link;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLinkPath, 0, nullptr, REG_OPTION_CREATE_LINK,
                            KEY_ALL_ACCESS | KEY_CREATE_LINK | KEY_WOW64_64KEY, nullptr, link.put(),
                            nullptr) == ERROR_SUCCESS)
            RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target_),
                           targetBytes_);
    }
    bool split() const { return split_; }

    static constexpr const wchar_t* kLinkPath = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths";
    static constexpr const wchar_t* kOwnKey32 =
        L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe";

private:
    wchar_t target_[512] = {};
    DWORD targetBytes_ = 0;
    bool split_ = false;
};

// Setup writes both keys, and the uninstall takes both away: none is left under Wow6432Node.
TEST_F(AppPathTest, SeparateViewsAreBothWrittenAndBothRemoved)
{
    SeparateAppPathsViews views;
    ASSERT_TRUE(views.split());
    ASSERT_TRUE(RegisterAppPath());
    const std::wstring archiver = ExecutableSiblingPath(L"Korvid.exe");
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAppPathsKey, L""), archiver);
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, SeparateAppPathsViews::kOwnKey32, L""), archiver);
    // Two keys: taking one away leaves the other.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, KEY_WOW64_64KEY, 0);
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, SeparateAppPathsViews::kOwnKey32, L""), archiver);
    ASSERT_TRUE(RegisterAppPath());

    UnregisterAppPath();
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)})
        EXPECT_FALSE(ReadText(HKEY_LOCAL_MACHINE, kAppPathsKey, L"", view).has_value()) << view;
    EXPECT_FALSE(ReadText(HKEY_LOCAL_MACHINE, SeparateAppPathsViews::kOwnKey32, L"").has_value());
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

// The check of the rows, as an administrator's preview shows them: each row is absent before setup,
// present after it, differs once another program changed its data, and is absent again after the
// removal; its text names the key, the view and the value.
TEST_F(AppPathTest, EachRowIsCheckedAsAbsentPresentOrDifferent)
{
    const std::vector<RegistrationRow> rows = AppPathRows();
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe (32-bit view) > Path",
              RowText(rows[3]));
    for (const RegistrationRow& row : rows) EXPECT_EQ(RowState::Absent, CheckRow(row)) << harness::ToUtf8(RowText(row));

    ASSERT_TRUE(RegisterAppPath());
    for (const RegistrationRow& row : rows) EXPECT_EQ(RowState::Present, CheckRow(row)) << harness::ToUtf8(RowText(row));

    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, kAppPathsKey, L"Path", REG_SZ, L"C:\\Elsewhere", 26));
    EXPECT_EQ(RowState::Present, CheckRow(rows[0]));
    EXPECT_EQ(RowState::Differs, CheckRow(rows[1]));

    RemoveRows(AppPathRemovalRows());
    for (const RegistrationRow& row : rows) EXPECT_EQ(RowState::Absent, CheckRow(row)) << harness::ToUtf8(RowText(row));
}

}  // namespace
