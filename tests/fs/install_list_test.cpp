// Reading Uninstall.lst and deciding which entries stay inside the install folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fs/install_list.h"
#include "scratch.h"

TEST(InstallList, LinesAreTrimmedAtTheEndOnly)
{
    std::vector<std::wstring> entries = ParseInstallList("a.txt\r\n\r\n  \r\nsub\\b.dll \t\r\n lead.txt\nlast");
    std::vector<std::wstring> expected = {L"a.txt", L"sub\\b.dll", L" lead.txt", L"last"};
    EXPECT_EQ(expected, entries);
    EXPECT_TRUE(ParseInstallList("").empty());
}

TEST(InstallList, LongLineIsOneEntry)
{
    // Cut into pieces of 259 bytes, the first piece would name "sub\aaa...a" and the second another
    // path of its own.
    for (size_t length : {259u, 260u, 300u, 1000u, 5000u}) {
        std::string line = "sub\\" + std::string(length - 4, 'a');
        std::vector<std::wstring> entries = ParseInstallList(line + "\r\nnext.txt\r\n");
        ASSERT_EQ(2u, entries.size()) << length;
        EXPECT_EQ(length, entries[0].size());
        EXPECT_EQ(L"next.txt", entries[1]);
    }
}

TEST(InstallList, LineWithZeroByteIsNoEntry)
{
    // Everything after the zero would be cut off, leaving the name of another entry.
    std::string list = "keep\\data";
    list.push_back('\0');
    list += ".tmp\r\nother.txt\r\n";
    std::vector<std::wstring> expected = {L"other.txt"};
    EXPECT_EQ(expected, ParseInstallList(list));
}

TEST(InstallList, AnsiBytesAreConverted)
{
    std::vector<std::wstring> expected = {L"caf\u00e9.txt"};
    EXPECT_EQ(expected, ParseInstallList("caf\xe9.txt\r\n"));
}

TEST(InstallList, ByteOrderMarksChooseTheEncoding)
{
    // Read as ANSI, a UTF-16 list holds a zero in every line, and UTF-8's mark would be part of the
    // first name.
    const std::wstring text = L"Korvid.exe\r\nsub\\caf\u00e9.txt\r\n";
    std::string utf16le = "\xff\xfe";
    std::string utf16be = "\xfe\xff";
    for (wchar_t unit : text) {
        utf16le += {static_cast<char>(unit & 0xff), static_cast<char>(unit >> 8)};
        utf16be += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xff)};
    }
    const std::string lists[] = {"Korvid.exe\r\nsub\\caf\xe9.txt\r\n", "\xef\xbb\xbfKorvid.exe\r\nsub\\caf\xc3\xa9.txt\r\n",
                                 utf16le, utf16be};
    const std::vector<std::wstring> expected = {L"Korvid.exe", L"sub\\caf\u00e9.txt"};
    for (const std::string& list : lists) EXPECT_EQ(expected, ParseInstallList(list)) << list.size();
}

// A UTF-8 list with a bad byte is still UTF-8: its first entry is found (no mark in front of it),
// and the entries after the bad bytes are all there.
TEST(InstallList, Utf8ListWithBadBytesKeepsItsEntries)
{
    const std::string list = "\xef\xbb\xbf" "Korvid.exe\r\nbad\xff.txt\r\nold\xf8\x88\x80\x80\x80.txt\r\nlast.txt\r\n";
    const std::wstring r = L"\xfffd";
    const std::vector<std::wstring> expected = {L"Korvid.exe", L"bad" + r + L".txt", L"old" + r + r + r + r + r + L".txt",
                                                L"last.txt"};
    EXPECT_EQ(expected, ParseInstallList(list));
}

TEST(InstallList, TextWithoutAnEntryIsTold)
{
    // UTF-16 without a mark: every line holds a zero.
    const std::string unmarked("K\0o\0r\0v\0i\0d\0\r\0\n\0", 16);
    EXPECT_TRUE(ParseInstallList(unmarked).empty());
    EXPECT_TRUE(ListHoldsText(unmarked));
    for (const std::string& blank : {std::string(), std::string(" \r\n\t\n"), std::string("\xff\xfe\r\0\n\0", 6),
                                     std::string("\xef\xbb\xbf\r\n")}) {
        EXPECT_FALSE(ListHoldsText(blank)) << blank.size();
    }
}

TEST(InstallList, OnlyEntriesInsideTheFolder)
{
    const wchar_t* inside[] = {L"a.txt", L"sub\\b.txt", L"sub/b.txt", L" lead", L"a..b", L".hidden",
                               L"sub\\.config", L"name with spaces.txt", L"sub\\\\double"};
    for (const wchar_t* entry : inside) EXPECT_TRUE(IsEntryInsideFolder(entry)) << entry;

    const wchar_t* outside[] = {
        L"",
        L"\\Windows\\win.ini",
        L"/Windows/win.ini",
        L"C:\\Windows\\win.ini",
        L"C:win.ini",
        L"\\\\server\\share\\file.txt",
        L"\\\\?\\C:\\Windows\\win.ini",
        L"\\\\.\\C:",
        L"..\\outside.txt",
        L"..",
        L".",
        L"sub\\..\\..\\outside.txt",
        L"sub/../../outside.txt",
        L"sub\\..",
        L"... \\outside.txt",
        L".. \\outside.txt",
        L"sub\\ ..\\x",
        L"a.txt:stream",
        L"a.txt::$DATA",
        L"sub\\file:Zone.Identifier",
    };
    for (const wchar_t* entry : outside) EXPECT_FALSE(IsEntryInsideFolder(entry)) << entry;
}

TEST(InstallList, FoldersAnEntryPassesThrough)
{
    struct Case {
        const wchar_t* entry;
        std::vector<std::wstring> folders;
    } cases[] = {
        {L"a.txt", {}},
        {L"sub\\", {}},
        {L"a\\b\\c.txt", {L"a", L"a\\b"}},
        {L"a/b\\\\c\\", {L"a", L"a/b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.folders, FoldersPassedThrough(c.entry)) << c.entry;
}

class InstallListFile : public ScratchTest {};

TEST_F(InstallListFile, ReadWholeAndKeptFromDeletionUntilClosed)
{
    const std::wstring path = At(kInstallListName);
    DiskFile list;
    EXPECT_EQ(InstallListState::Missing, OpenInstallList(list, path).state);

    ASSERT_TRUE(WriteFileRaw(path, "a.txt\r\n\r\nsub\\b.dll\r\n"));
    const InstallListText text = OpenInstallList(list, path);
    EXPECT_EQ(InstallListState::Read, text.state);
    EXPECT_EQ((std::vector<std::wstring>{L"a.txt", L"sub\\b.dll"}), text.entries);
    EXPECT_TRUE(text.holdsText);
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    list.Close();
    EXPECT_TRUE(DeleteFileW(path.c_str()));

    // Something of that name that is no file cannot be read, which is not the same as no list.
    ASSERT_TRUE(MakeFolderRaw(path));
    EXPECT_EQ(InstallListState::Unopened, OpenInstallList(list, path).state);
}
