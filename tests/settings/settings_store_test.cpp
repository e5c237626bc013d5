// The portable settings file: where it is found, how it is read and written back, and which
// registry requests it takes, skips or passes on.

#include "settings/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/file_ops.h"
#include "harness/process_runner.h"
#include "registry_test_support.h"
#include "settings/registry_access.h"
#include "util/unique_resource.h"

namespace {

// Every helper works on the file at IniPath(). WriteIni writes lines in Utf16File's form and
// SavedBytes returns the raw bytes. ReadText goes through ReadStringValue with "<default>" as the
// fallback, so "<default>" in a check means the value was not found.
class PortableSettings : public CleanSettingsTest {
protected:
    void WriteIni(const std::wstring& lines) { WriteBytes(IniPath(), Utf16File(lines)); }
    std::string SavedBytes() { return ReadBytes(IniPath()); }
    std::wstring ReadText(HKEY root, const std::wstring& key, const std::wstring& name)
    {
        std::wstring out;
        ReadStringValue(root, key, name, out, L"<default>");
        return out;
    }
};

// The three Global lines every saved file in these tests begins with, in this order, even when the
// loaded file had none of them.
const wchar_t kGlobals[] = L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n";

}  // namespace

TEST_F(PortableSettings, AFileBesideTheExecutableTakesTheProductSettings)
{
    WriteIni(L"HKCU\\Setup\\Links\\Desktop=\"0\"\r\n");
    EXPECT_EQ(L"0", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Desktop"));
    EXPECT_EQ(ERROR_SUCCESS, WriteStringUser(L"Setup\\Links", L"Menu", L"1"));
    EXPECT_EQ(ERROR_SUCCESS, WriteDword(HKEY_LOCAL_MACHINE, L"", L"Count", 3));
    // With a file beside the executable, both the user and the machine writes stay in the store;
    // no product key is created in either root.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductPath));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductPath));
    EXPECT_TRUE(GetSettingsStore().Save());
    // Save writes the globals, then the entries sorted. Strings are quoted and the DWORD is not,
    // and the machine value under the empty key is written as HKLM\\Count.
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) +
                        L"HKCU\\Setup\\Links\\Desktop=\"0\"\r\nHKCU\\Setup\\Links\\Menu=\"1\"\r\nHKLM\\Count=3\r\n"),
              SavedBytes());
}

TEST_F(PortableSettings, AFileInTheRoamingFolderIsUsedWhenNoneIsBesideTheExecutable)
{
    const std::wstring folder = RoamingFolder() + L"\\Korvid";
    // CreateDirectoryW fails on an existing folder, so the test needs the roaming folder to be
    // absent at the start.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteBytes(folder + L"\\Korvid.ini", Utf16File(L"HKCU\\Setup\\Links\\Desktop=\"roaming\"\r\n"));
    EXPECT_EQ(L"roaming", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Desktop"));
    EXPECT_EQ(folder + L"\\Korvid.ini", GetSettingsStore().IniPath());
}

TEST_F(PortableSettings, WithoutAFileEverythingGoesToTheRegistry)
{
    EXPECT_FALSE(GetSettingsStore().IsPortable());
    EXPECT_TRUE(GetSettingsStore().IntegrationAllowed());
    WriteStringUser(L"Setup\\Links", L"Desktop", L"1");
    EXPECT_EQ(L"1", RawString(HKEY_CURRENT_USER, std::wstring(kProductPath) + L"\\Setup\\Links", L"Desktop"));
    // Without a file, Save returns false and creates none; the write above already went straight
    // to the registry.
    EXPECT_FALSE(GetSettingsStore().Save());
    EXPECT_FALSE(PathExists(IniPath()));
}

TEST_F(PortableSettings, TheLineGrammarAndTheThreeKindsSurviveARoundTrip)
{
    // The section header, the blank line and the indented line are dropped, so Indented reads
    // "<default>"; NoEquals and =NoName are dropped too. A name ends at the first '=', so the last
    // line has the name "Name with " and the value " sign=x". Quotes are stripped, and a lone or
    // unclosed quote still gives text. Lowercase "bin:" marks binary and reads as its hex digits,
    // while "BIN:" stays plain text. Trailing spaces and tabs are trimmed.
    WriteIni(L"[Setup]\r\n"
             L"\r\n"
             L" HKCU\\Indented=1\r\n"
             L"NoEquals\r\n"
             L"=NoName\r\n"
             L"HKCU\\Q=\"quoted text\"\r\n"
             L"HKCU\\Single=\"\r\n"
             L"HKCU\\Open=\"abc\r\n"
             L"HKCU\\Bin=bin:0A0B\r\n"
             L"HKCU\\Upper=BIN:0A\r\n"
             L"HKCU\\Plain=12  \t\r\n"
             L"HKCU\\Eq=a=b\r\n"
             L"HKCU\\Name with = sign=x\r\n");
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"Q", L"quoted text"}, {L"Single", L""}, {L"Open", L"abc"},   {L"Bin", L"0A0B"},
        {L"Upper", L"BIN:0A"},  {L"Plain", L"12"}, {L"Eq", L"a=b"},    {L"Indented", L"<default>"},
        {L"Name with ", L" sign=x"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, ReadText(HKEY_CURRENT_USER, L"", c.name)) << c.name;
    EXPECT_TRUE(GetSettingsStore().Save());
    // Entries are saved sorted by name and the dropped lines are gone. The lone and the unclosed
    // quote come back closed, and the binary and name-with-'=' lines keep their text.
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) +
                        L"HKCU\\Bin=bin:0A0B\r\n"
                        L"HKCU\\Eq=a=b\r\n"
                        L"HKCU\\Name with = sign=x\r\n"
                        L"HKCU\\Open=\"abc\"\r\n"
                        L"HKCU\\Plain=12\r\n"
                        L"HKCU\\Q=\"quoted text\"\r\n"
                        L"HKCU\\Single=\"\"\r\n"
                        L"HKCU\\Upper=BIN:0A\r\n"),
              SavedBytes());
}

TEST_F(PortableSettings, NamesAreCaseSensitiveAndTheFirstOfTwoEntriesWins)
{
    WriteIni(L"HKCU\\Setup\\links\\Desktop=\"lower\"\r\n"
             L"HKCU\\Setup\\Links\\Menu=\"first\"\r\n"
             L"HKCU\\Setup\\Links\\Menu=\"second\"\r\n");
    EXPECT_EQ(L"<default>", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Desktop"));
    EXPECT_EQ(L"first", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Menu"));
    // The write replaces only the first Menu entry, the one that reads find; the second stays in
    // the file.
    WriteStringUser(L"Setup\\Links", L"Menu", L"changed");
    EXPECT_EQ(L"changed", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Menu"));
    EXPECT_TRUE(GetSettingsStore().Save());
    // The sort is ordinal: 'L' (0x4C) comes before 'l' (0x6C), so the lowercase-key line is last.
    // The duplicates keep their order.
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) +
                        L"HKCU\\Setup\\Links\\Menu=\"changed\"\r\n"
                        L"HKCU\\Setup\\Links\\Menu=\"second\"\r\n"
                        L"HKCU\\Setup\\links\\Desktop=\"lower\"\r\n"),
              SavedBytes());
    DeleteValue(HKEY_CURRENT_USER, L"Setup\\Links", L"Menu");  // every entry of the name
    EXPECT_EQ(L"<default>", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Menu"));
}

TEST_F(PortableSettings, DeletingAKeyRemovesItsEntriesAndThoseBelowButNoSiblings)
{
    WriteIni(L"HKCU\\Setup\\MenuItems\\ExtrTo=1\r\n"
             L"HKCU\\Setup\\MenuItems\\Sub\\X=1\r\n"
             L"HKCU\\Setup\\MenuItemsX\\Y=1\r\n"
             L"HKLM\\Setup\\MenuItems\\ExtrTo=1\r\n");
    // Only the key and its descendants go. MenuItemsX shares the name as a prefix but is a
    // sibling, and the machine entry with the same path stays.
    DeleteKeyTree(HKEY_CURRENT_USER, L"Setup\\MenuItems");
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) + L"HKCU\\Setup\\MenuItemsX\\Y=1\r\nHKLM\\Setup\\MenuItems\\ExtrTo=1\r\n"),
              SavedBytes());
    // DeleteKey in the registry keeps a key that has subkeys. Here, deleting the empty machine key
    // also drops the entry two levels below it.
    DeleteKey(HKEY_LOCAL_MACHINE, L"");
    EXPECT_EQ(L"<default>", ReadText(HKEY_LOCAL_MACHINE, L"Setup\\MenuItems", L"ExtrTo"));
}

TEST_F(PortableSettings, NumbersAreWrittenAsUnsignedDecimalsAndReadLeniently)
{
    WriteIni(L"HKCU\\Setup\\Neg=-1\r\nHKCU\\Setup\\Word=yes\r\nHKCU\\Setup\\Mixed=42abc\r\n");
    WriteDwordUser(L"Setup", L"Max", 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, ReadDwordUser(L"Setup", L"Max", 0));
    // "-1" wraps to 0xFFFFFFFF, "yes" gives 0 rather than the default, and "42abc" gives its
    // leading digits, 42. Only an absent value gives the default 9.
    EXPECT_EQ(0xFFFFFFFFu, ReadDwordUser(L"Setup", L"Neg", 0));
    EXPECT_EQ(0u, ReadDwordUser(L"Setup", L"Word", 9));
    EXPECT_EQ(42u, ReadDwordUser(L"Setup", L"Mixed", 9));
    EXPECT_EQ(9u, ReadDwordUser(L"Setup", L"Missing", 9));
    EXPECT_EQ(L"4294967295", ReadText(HKEY_CURRENT_USER, L"Setup", L"Max"));
}

TEST_F(PortableSettings, AbsoluteAndClassKeysGoToTheRegistryWhileIntegrationIsOn)
{
    // With only Integration=1 in the file, absolute and classes-root keys skip the file and reach
    // the registry, where the raw reads find them.
    WriteIni(L"Global\\Integration=1\r\n");
    WriteString(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kScratchPath, L"Abs", L"reg");
    WriteString(HKEY_CLASSES_ROOT, L"KorvidTest.Class", L"", L"cls");
    EXPECT_EQ(L"reg", RawString(HKEY_LOCAL_MACHINE, kScratchPath, L"Abs"));
    EXPECT_EQ(L"cls", RawString(HKEY_CLASSES_ROOT, L"KorvidTest.Class", L""));
    EXPECT_TRUE(ClassesKeyExists(L"KorvidTest.Class"));
    DeleteKeyTree(HKEY_CLASSES_ROOT, L"KorvidTest.Class");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"KorvidTest.Class"));
    EXPECT_TRUE(GetSettingsStore().IntegrationAllowed());
}

TEST_F(PortableSettings, IntegrationOffSkipsEverythingOutsideTheFile)
{
    // Both "0" and "yes" turn integration off; FreshStore makes the store read the new file.
    for (const wchar_t* setting : {L"0", L"yes"}) {
        RawSetString(HKEY_LOCAL_MACHINE, kScratchPath, L"Old", L"kept");
        WriteIni(std::wstring(L"Global\\Integration=") + setting + L"\r\n");
        FreshStore();
        EXPECT_FALSE(GetSettingsStore().IntegrationAllowed()) << setting;
        EXPECT_EQ(ERROR_SUCCESS, WriteString(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kScratchPath, L"New", L"x"));
        // Writes outside the product key report success yet change nothing, and reads there give
        // the default. Even .chm, which exists in the classes root, is reported missing.
        EXPECT_EQ(ERROR_SUCCESS, WriteDword(HKEY_CLASSES_ROOT, L"KorvidTest.Class", L"", 1));
        EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kScratchPath, L"New"));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"KorvidTest.Class"));
        EXPECT_EQ(L"<default>", ReadText(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kScratchPath, L"Old"));
        EXPECT_FALSE(ClassesKeyExists(L".chm"));
        DeleteValue(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kScratchPath, L"Old");
        // Deletes outside the file are skipped too: the value set at the top of each pass is still
        // there.
        DeleteKeyTree(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kScratchPath);
        EXPECT_EQ(L"kept", RawString(HKEY_LOCAL_MACHINE, kScratchPath, L"Old"));
        // The product's own settings still go to the file.
        WriteStringUser(L"Setup", L"Inside", L"file");
        EXPECT_EQ(L"file", ReadText(HKEY_CURRENT_USER, L"Setup", L"Inside"));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductPath));
    }
}

TEST_F(PortableSettings, SaveSettingsOffWritesNothingBack)
{
    // The original bytes hold a section header that a save would drop, so any write-back would
    // change them.
    const std::string original = Utf16File(L"Global\\SaveSettings=0\r\n[Setup]\r\nHKCU\\A=\"1\"\r\n");
    WriteBytes(IniPath(), original);
    WriteStringUser(L"", L"B", L"2");
    EXPECT_EQ(L"2", ReadText(HKEY_CURRENT_USER, L"", L"B"));
    EXPECT_FALSE(GetSettingsStore().Save());
    FreshStore();  // as at process exit
    EXPECT_EQ(original, SavedBytes());
}

TEST_F(PortableSettings, EightBitFilesAreReadAndWrittenBackAsUtf16)
{
    // Eight-bit text with no byte-order mark; after FreshStore the file is saved back in
    // Utf16File's form with the globals added.
    WriteBytes(IniPath(), "HKCU\\Setup\\A=\"x\"\r\n");
    EXPECT_EQ(L"x", ReadText(HKEY_CURRENT_USER, L"Setup", L"A"));
    FreshStore();
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) + L"HKCU\\Setup\\A=\"x\"\r\n"), SavedBytes());
}

// The byte-order mark is no part of the first line, whatever the byte order, and any line end
// (CR LF, LF or CR alone) ends a line.
TEST_F(PortableSettings, BigEndianFilesWithAnyLineEndsAreReadFromTheFirstLine)
{
    const std::wstring lines = L"HKCU\\Setup\\B=\"first\"\nHKCU\\Setup\\A=2\rHKCU\\Setup\\C=bin:0A\r\n";
    // FE FF starts a big-endian file, and each UTF-16 unit then goes high byte first. The three
    // lines end with LF, a lone CR and CR LF.
    std::string bytes = "\xFE\xFF";
    for (wchar_t unit : lines) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    WriteBytes(IniPath(), bytes);
    EXPECT_EQ(L"first", ReadText(HKEY_CURRENT_USER, L"Setup", L"B"));
    FreshStore();
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) + L"HKCU\\Setup\\A=2\r\nHKCU\\Setup\\B=\"first\"\r\n"
                                                   L"HKCU\\Setup\\C=bin:0A\r\n"),
              SavedBytes());
}

TEST_F(PortableSettings, TheStoreSavesAtProcessExit)
{
    WriteIni(L"HKCU\\Setup\\Links\\Desktop=\"0\"\r\n");
    // store_probe.exe, beside the test executable, runs with a key, a name and a value. The test
    // expects that process to set the value and its store to save the file when it exits.
    std::wstring commandLine = L"\"" + BesideExecutable(L"store_probe.exe") + L"\" Setup\\Links Desktop 1";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(harness::StartProcess(nullptr, commandLine, FALSE, 0, nullptr, nullptr, startup, process));
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    WaitForSingleObject(processHandle.get(), 60000);
    // Starting at 99 means a failed GetExitCodeProcess cannot pass as exit code 0.
    DWORD code = 99;
    GetExitCodeProcess(processHandle.get(), &code);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) + L"HKCU\\Setup\\Links\\Desktop=\"1\"\r\n"), SavedBytes());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductPath));
}

// A zero inside a value ends the value's line: what follows it can switch nothing.
TEST_F(PortableSettings, AZeroInsideALineSwitchesNothing)
{
    WriteIni(std::wstring(L"HKCU\\Setup\\Links\\Desktop=\"abc") + L'\0' + L"Global\\Integration=0\r\n");
    EXPECT_TRUE(GetSettingsStore().IntegrationAllowed());
    EXPECT_EQ(L"abc", ReadText(HKEY_CURRENT_USER, L"Setup\\Links", L"Desktop"));
    // The saved file keeps the globals with Integration=1 and the value "abc"; the text after the
    // zero is gone.
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(Utf16File(std::wstring(kGlobals) + L"HKCU\\Setup\\Links\\Desktop=\"abc\"\r\n"), SavedBytes());
}
