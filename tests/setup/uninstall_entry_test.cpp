// The entry in the list of installed programs, read back from the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "registry_test_support.h"
#include "settings/settings_store.h"
#include "setup/uninstall_entry.h"

namespace {

const wchar_t kEntryPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";

class UninstallEntry : public CleanSettingsTest {
protected:
    void SetUp() override
    {
        CleanSettingsTest::SetUp();
        RawDeleteTree(HKEY_LOCAL_MACHINE, kEntryPath);
    }
    void TearDown() override
    {
        RawDeleteTree(HKEY_LOCAL_MACHINE, kEntryPath);
        CleanSettingsTest::TearDown();
    }

    static std::wstring Value(const wchar_t* name) { return RawString(HKEY_LOCAL_MACHINE, kEntryPath, name); }
    static DWORD Number(const wchar_t* name, DWORD& type)
    {
        std::vector<BYTE> data;
        if (!RawValue(HKEY_LOCAL_MACHINE, kEntryPath, name, type, data) || data.size() != 4) return 0xFFFFFFFF;
        return *reinterpret_cast<const DWORD*>(data.data());
    }
};

}  // namespace

TEST_F(UninstallEntry, WritesEveryValue)
{
    WriteUninstallEntryFor(L"C:\\Korvid\\Uninstall.exe", L"Korvid 7.12 beta 1 (64-bit)");
    EXPECT_EQ(L"Korvid 7.12 beta 1 (64-bit)", Value(L"DisplayName"));
    EXPECT_EQ(L"7.12.1", Value(L"DisplayVersion"));
    EXPECT_EQ(L"C:\\Korvid\\Uninstall.exe", Value(L"UninstallString"));
    EXPECT_EQ(L"C:\\Korvid\\Korvid.exe", Value(L"DisplayIcon"));
    EXPECT_EQ(L"C:\\Korvid", Value(L"InstallLocation"));
    EXPECT_EQ(L"Pellaris", Value(L"Publisher"));
    struct Case {
        const wchar_t* name;
        DWORD value;
    } numbers[] = {{L"VersionMajor", 7}, {L"VersionMinor", 12}, {L"NoModify", 1}, {L"NoRepair", 1}, {L"Language", 0}};
    for (const Case& c : numbers) {
        DWORD type = 0;
        EXPECT_EQ(c.value, Number(c.name, type)) << c.name;
        EXPECT_EQ(DWORD(REG_DWORD), type) << c.name;
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, kEntryPath, L"DisplayName", type, data));
    EXPECT_EQ(DWORD(REG_SZ), type);
}

TEST_F(UninstallEntry, PathsWithBlanksAreQuotedAndDriveRootsKeepTheirBackslash)
{
    struct Case {
        const wchar_t* exe;
        const wchar_t* command;
        const wchar_t* location;
    } cases[] = {
        {L"C:\\Program Files\\Korvid\\Uninstall.exe", L"\"C:\\Program Files\\Korvid\\Uninstall.exe\"",
         L"C:\\Program Files\\Korvid"},
        {L"C:\\Uninstall.exe", L"C:\\Uninstall.exe", L"C:\\"},
        {L"D:\\Tools\tx\\Uninstall.exe", L"\"D:\\Tools\tx\\Uninstall.exe\"", L"D:\\Tools\tx"},
        {L"\\\\server\\share\\Korvid\\Uninstall.exe", L"\\\\server\\share\\Korvid\\Uninstall.exe",
         L"\\\\server\\share\\Korvid"},
    };
    for (const Case& c : cases) {
        RawDeleteTree(HKEY_LOCAL_MACHINE, kEntryPath);
        WriteUninstallEntryFor(c.exe, L"Korvid");
        EXPECT_EQ(c.command, Value(L"UninstallString")) << c.exe;
        EXPECT_EQ(c.location, Value(L"InstallLocation")) << c.exe;
    }
}

TEST_F(UninstallEntry, ExistingIconIsKeptAndOneNamingNothingReplaced)
{
    const std::wstring folder = harness::FreshFolder(L"entry-icon");
    const std::wstring customIcon = folder + L"\\custom.ico";
    ASSERT_TRUE(harness::WriteFileBytes(customIcon, "icon"));
    const std::wstring exe = folder + L"\\Uninstall.exe";
    struct Case {
        std::wstring before;
        std::wstring after;
    } cases[] = {
        {customIcon, customIcon},
        {folder, folder},  // a folder exists too
        {customIcon + L",0", folder + L"\\Korvid.exe"},
        {folder + L"\\gone.ico", folder + L"\\Korvid.exe"},
        {L"", folder + L"\\Korvid.exe"},
    };
    for (const Case& c : cases) {
        RawDeleteTree(HKEY_LOCAL_MACHINE, kEntryPath);
        RawSetString(HKEY_LOCAL_MACHINE, kEntryPath, L"DisplayIcon", c.before);
        RawSetString(HKEY_LOCAL_MACHINE, kEntryPath, L"UninstallString", L"old");
        WriteUninstallEntryFor(exe, L"Korvid");
        EXPECT_EQ(c.after, Value(L"DisplayIcon")) << c.before;
        EXPECT_EQ(exe, Value(L"UninstallString")) << c.before;
        EXPECT_EQ(folder, Value(L"InstallLocation")) << c.before;
    }
}

TEST_F(UninstallEntry, PortableSettingsFileNeverHoldsIt)
{
    WriteBytes(IniPath(), Utf16File(L"HKCU\\Setup\\ShellExt=1\r\n"));
    FreshStore();
    ASSERT_TRUE(GetSettingsStore().IsPortable());
    WriteUninstallEntryFor(L"C:\\Korvid\\Uninstall.exe", L"Korvid");
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(L"C:\\Korvid\\Uninstall.exe", Value(L"UninstallString"));
    EXPECT_EQ(L"Pellaris", Value(L"Publisher"));
    const std::string ini = ReadBytes(IniPath());
    // Text of the file without its byte-order mark.
    auto inFile = [&ini](const wchar_t* text) { return ini.find(Utf16File(text).substr(2)) != std::string::npos; };
    EXPECT_TRUE(inFile(L"HKCU\\Setup\\ShellExt"));
    EXPECT_FALSE(inFile(L"Uninstall"));
    EXPECT_FALSE(inFile(L"Pellaris"));
    EXPECT_FALSE(inFile(L"Korvid.exe"));
}
