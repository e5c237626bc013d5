// The entry in the list of installed programs, read back from the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/own_strings.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "registry_test_support.h"
#include "resource_ids.h"
#include "settings/settings_store.h"
#include "setup/uninstall_entry.h"
#include "setup/uninstall_entry_size.h"

namespace {

// The tests write and delete this key under HKEY_LOCAL_MACHINE directly.
const wchar_t kEntryPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";

class UninstallEntry : public CleanSettingsTest {
protected:
    // The entry is removed before and after each test so values one run leaves cannot satisfy the
    // next test's checks.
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
    // REG_NONE stands for a missing value.
    static DWORD Type(const wchar_t* name)
    {
        DWORD type = 0;
        std::vector<BYTE> data;
        return RawValue(HKEY_LOCAL_MACHINE, kEntryPath, name, type, data) ? type : REG_NONE;
    }
    // 0xFFFFFFFF marks a missing value or one not 4 bytes long; type is returned apart so callers
    // check it separately from the number.
    static DWORD Number(const wchar_t* name, DWORD& type)
    {
        std::vector<BYTE> data;
        if (!RawValue(HKEY_LOCAL_MACHINE, kEntryPath, name, type, data) || data.size() != 4) return 0xFFFFFFFF;
        return *reinterpret_cast<const DWORD*>(data.data());
    }
};

using harness::OwnString;

// The local date in the entry's own text form, taken on both sides of a write.
std::wstring Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return InstallDateText(now);
}

// Bytes to kibibytes rounded up: 8042 bytes give (8042 + 1023) / 1024 = 8, and 1 byte gives 1.
uint32_t Kib(uint64_t bytes) { return static_cast<uint32_t>((bytes + 1023) / 1024); }

}  // namespace

TEST_F(UninstallEntry, WritesEveryValue)
{
    // DisplayIcon and InstallLocation come from the uninstaller's folder: the main program beside
    // it, and C:\\Korvid itself.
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
    // The display name must be REG_SZ, not an expandable string.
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
    // Cleared each pass so one case's values cannot carry into the next.
    for (const Case& c : cases) {
        RawDeleteTree(HKEY_LOCAL_MACHINE, kEntryPath);
        WriteUninstallEntryFor(c.exe, L"Korvid");
        EXPECT_EQ(c.command, Value(L"UninstallString")) << c.exe;
        EXPECT_EQ(c.location, Value(L"InstallLocation")) << c.exe;
    }
}

TEST_F(UninstallEntry, ExistingIconIsKeptAndOneNamingNothingReplaced)
{
    // A real file and a real folder, since the icon is kept only when its text names something
    // that exists.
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
    // Each pass starts from a given DisplayIcon and a stale UninstallString: the icon is kept
    // where it names an existing file or folder, and replaced by the program beside the
    // uninstaller where an icon index is appended, it names nothing or it is empty;
    // UninstallString is rewritten in every case.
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
    // A portable store is set up first; the entry must still reach the registry, and the saved
    // file must hold none of its values.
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

// What package managers and the system's list of programs read besides the command line.
TEST_F(UninstallEntry, WritesTheValuesPackageManagersRead)
{
    const std::wstring folder = harness::FreshFolder(L"entry values");
    // 3000 and 5000 bytes plus the 42-byte list make 8042 bytes, so EstimatedSize must be 8.
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.exe", std::string(3000, 'u')));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Korvid.exe", std::string(5000, 'k')));
    const std::string list = "Korvid.exe\r\nUninstall.exe\r\nUninstall.lst\r\n";
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", list));
    const std::wstring dayBefore = Today();
    WriteUninstallEntryFor(folder + L"\\Uninstall.exe", L"Korvid");
    const std::wstring dayAfter = Today();

    struct Case {
        const wchar_t* name;
        DWORD type;
        std::wstring text;
    } cases[] = {
        {L"QuietUninstallString", REG_SZ, L"\"" + folder + L"\\Uninstall.exe\" -s"},
        {L"URLInfoAbout", REG_SZ, OwnString(IDS_HOMEURL)},
        {L"InstallDate", REG_SZ, dayBefore},
        {L"EstimatedSize", REG_DWORD, std::to_wstring(Kib(3000 + 5000 + list.size()))},
        {L"Publisher", REG_SZ, L"Pellaris"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type, Type(c.name)) << c.name;
        if (c.type == REG_DWORD) {
            DWORD type = 0;
            EXPECT_EQ(c.text, std::to_wstring(Number(c.name, type))) << c.name;
        } else if (std::wstring(c.name) == L"InstallDate") {
            // A run across midnight may take either day.
            const std::wstring date = Value(c.name);
            EXPECT_TRUE(date == dayBefore || date == dayAfter) << "InstallDate";
        } else {
            EXPECT_EQ(c.text, Value(c.name)) << c.name;
        }
    }
    // Keeps the URLInfoAbout check from passing with an empty string on both sides.
    EXPECT_FALSE(OwnString(IDS_HOMEURL).empty());

    // Quoted even where no blank needs it: package managers run the text as it stands.
    WriteUninstallEntryFor(L"C:\\Korvid\\Uninstall.exe", L"Korvid");
    // A path without blanks is quoted in the quiet command but left bare in UninstallString.
    EXPECT_EQ(L"\"C:\\Korvid\\Uninstall.exe\" -s", Value(L"QuietUninstallString"));
    EXPECT_EQ(L"C:\\Korvid\\Uninstall.exe", Value(L"UninstallString"));
}

TEST_F(UninstallEntry, InstallDateIsYearMonthDay)
{
    struct Case {
        WORD year, month, day;
        const wchar_t* text;
    } cases[] = {{2026, 12, 13, L"20261213"}, {2031, 1, 2, L"20310102"}, {1999, 10, 31, L"19991031"}};
    for (const Case& c : cases) {
        // Hour 23 shows the time of day plays no part; month and day are zero-padded to two digits
        // each.
        SYSTEMTIME date = {};
        date.wYear = c.year;
        date.wMonth = c.month;
        date.wDay = c.day;
        date.wHour = 23;
        EXPECT_EQ(c.text, InstallDateText(date));
    }
}

// The size counts what the uninstaller would remove: each listed file inside the folder once, the
// list and the tool; not what the list does not name, nor anything outside the folder.
TEST_F(UninstallEntry, EstimatedSizeCountsTheListedFilesOnce)
{
    // outside.bin lies one level above the install folder, so relative and absolute names that
    // reach it can be tried.
    const std::wstring base = harness::FreshFolder(L"entry size");
    ASSERT_TRUE(harness::WriteFileBytes(base + L"\\outside.bin", std::string(50000, 'o')));
    const std::wstring folder = base + L"\\Korvid";
    struct Case {
        const char* name;
        const char* list;  // nullptr: no list
        uint64_t listedBytes;  // of the files named inside the folder, each once, the tool included
    } cases[] = {
        {"listed files and folders", "a.bin\r\nsub\\b.bin\r\nsub\r\nUninstall.exe\r\nUninstall.lst\r\n", 1000 + 2048 + 1500},
        {"each once", "a.bin\r\nA.BIN\r\n.\\a.bin\r\nUninstall.exe\r\n", 1000 + 2048},
        {"nothing outside", "..\\outside.bin\r\nC:\\korvid-tests\\entry size\\outside.bin\r\nsub\\..\\..\\outside.bin\r\n", 1000},
        {"names of nothing", "gone.bin\r\nsub\\gone\r\n", 1000},
        {"no list", nullptr, 1000},
    };
    for (const Case& c : cases) {
        // The folder is rebuilt each pass with the same files: a 1000-byte tool, a.bin of 2048,
        // sub\\b.bin of 1500 and an unlisted 100000 bytes that must never count.
        harness::FreshFolder(L"entry size\\Korvid");
        CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
        ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.exe", std::string(1000, 'u')));
        ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\a.bin", std::string(2048, 'a')));
        ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\sub\\b.bin", std::string(1500, 'b')));
        ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\unlisted.bin", std::string(100000, 'n')));
        uint64_t listBytes = 0;
        if (c.list) {
            ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", c.list));
            // The list counts by its length: in the first case 53 bytes, so 4548 + 53 = 4601 bytes
            // and 5 KiB.
            listBytes = strlen(c.list);
        }
        EXPECT_EQ(Kib(c.listedBytes + listBytes), InstalledFilesKib(folder + L"\\Uninstall.exe")) << c.name;
    }
}
