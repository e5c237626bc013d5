/*
 * Checks LanguageTable::Load against language files written to disk. The marker can sit at any
 * byte offset, in 8-bit or little-endian UTF-16 text, but only within a fixed run of overlapping
 * search blocks. The tests also cover how much text is read after the marker, and how FindText
 * copies a found text into the caller's buffer. The file builders put dash padding before the
 * marker, so offsets can be set to land on block boundaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "loc/language_file_reader.h"
#include "loc/language_table.h"
#include "loc_test_files.h"
#include "util/encoding.h"

namespace {

// The body starts with CRLF so the marker stands alone on its line. It holds one dialog entry and
// one string entry, and every file case looks both of them up.
const std::wstring kBody = L"\r\n:DIALOG SETUPDLG\r\nCAPTION Setup caption\r\n:STRINGS\r\nIDS_UNINSTTITLE Translated title\r\n";
// Blocks advance by their size minus the overlap, so a marker that crosses one block's end still
// lies whole inside the next block.
const size_t kBlockStep = kMarkerBlockSize - kMarkerBlockOverlap;
// The first offset whose marker would lie past the last block searched.
const size_t kPastLastBlock = (kMarkerBlockCount - 1) * kBlockStep + kMarkerBlockSize;

// Each wchar_t is narrowed to one byte, which only keeps its value for ASCII text; markerOffset
// dashes come first.
std::string AnsiFile(size_t markerOffset, const std::wstring& body = kBody)
{
    return std::string(markerOffset, '-') + AsciiBytes(L"***messages***" + body);
}

// The raw wchar_t bytes are little-endian UTF-16 on Windows, and an odd markerOffset puts the wide
// marker at an odd byte offset.
std::string WideFile(size_t markerOffset, const std::wstring& body = kBody)
{
    return std::string(markerOffset, '-') + Utf16Bytes(L"***messages***" + body);
}

std::wstring TextOf(const LanguageTable& table, const char* key)
{
    wchar_t buffer[256] = L"untouched";
    if (!table.FindText(key, buffer, 256)) return L"<none>";
    return buffer;
}

struct FileCase {
    const char* name;
    std::string bytes;
    bool found;
};

class LanguageFileTable : public testing::TestWithParam<FileCase> {};

TEST_P(LanguageFileTable, LoadsOnlyFilesWithAMarker)
{
    const FileCase& c = GetParam();
    ScratchFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File(L"uninstall.lng"), c.bytes));
    LanguageTable table;
    table.Load(folder.File(L"uninstall.lng"));
    EXPECT_EQ(table.HasEntries(), c.found);
    EXPECT_EQ(TextOf(table, "s:IDS_UNINSTTITLE"), c.found ? L"Translated title" : L"<none>");
    EXPECT_EQ(TextOf(table, "$SETUPDLG:CAPTION"), c.found ? L"Setup caption" : L"<none>");
}

// For 8-bit text the marker ends exactly at the last block's end at kPastLastBlock minus its
// length. One byte later it is not found, and wide text needs twice the marker length. Big-endian
// bytes and a marker cut short are not recognized.
const FileCase kFileCases[] = {
    {"AnsiAtStart", AnsiFile(0), true},
    {"WideAtStart", WideFile(0), true},
    {"WideAfterByteOrderMark", "\xFF\xFE" + WideFile(0), true},
    {"WideAtOddOffset", WideFile(7), true},
    {"AnsiAfterHeader", "header ** *** ***message\r\n" + AnsiFile(0), true},
    {"AnsiAcrossFirstBlockEnd", AnsiFile(kMarkerBlockSize - 5), true},
    {"WideAcrossFirstBlockEndOdd", WideFile(kMarkerBlockSize - 13), true},
    {"WideJustInsideOverlap", WideFile(kMarkerBlockSize - 2 * kLanguageMarkerLength - 1), true},
    {"AnsiEndingWithLastBlock", AnsiFile(kPastLastBlock - kLanguageMarkerLength), true},
    {"AnsiPastLastBlock", AnsiFile(kPastLastBlock - kLanguageMarkerLength + 1), false},
    {"WideEndingWithLastBlock", WideFile(kPastLastBlock - 2 * kLanguageMarkerLength), true},
    {"WidePastLastBlock", WideFile(kPastLastBlock - 2 * kLanguageMarkerLength + 1), false},
    {"NoMarker", AsciiBytes(L"***messages*" + kBody), false},
    {"BigEndianIsNoMarker", std::string("\0*\0*\0*\0m\0e\0s\0s\0a\0g\0e\0s\0*\0*", 26) + "\0\n\0I", false},
    {"Empty", std::string(), false},
};

INSTANTIATE_TEST_SUITE_P(LanguageTable, LanguageFileTable, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

TEST(LanguageTable, MissingFileLeavesTableEmpty)
{
    ScratchFolder folder;
    LanguageTable table;
    table.Load(folder.File(L"absent.lng"));
    EXPECT_FALSE(table.HasEntries());
    EXPECT_FALSE(table.IsRightToLeft());
}

// The file is deleted right after Load, so the later lookup depends on text kept in memory by
// Load.
TEST(LanguageTable, BareNameIsLookedUpBesideTheExecutable)
{
    std::wstring path = ExecutableSiblingPath(L"loc_tests_bare.lng");
    ASSERT_TRUE(WriteBytes(path, AnsiFile(3)));
    LanguageTable table;
    table.Load(L"loc_tests_bare.lng");
    DeleteFileW(path.c_str());
    EXPECT_EQ(TextOf(table, "s:IDS_UNINSTTITLE"), L"Translated title");
}

// The UTF-8 byte order mark gets no special handling: the bytes go through the ANSI code page, so
// the expected text is converted the same way.
TEST(LanguageTable, Utf8FileIsReadWithTheAnsiCodePage)
{
    ScratchFolder folder;
    std::string bytes = "\xEF\xBB\xBF***messages***\nIDS_A caf\xC3\xA9\n";
    ASSERT_TRUE(WriteBytes(folder.File(L"utf8.lng"), bytes));
    LanguageTable table;
    table.Load(folder.File(L"utf8.lng"));
    std::wstring expected;
    ASSERT_TRUE(AnsiToWide(std::string("caf\xC3\xA9"), expected));
    EXPECT_EQ(TextOf(table, "s:IDS_A"), expected);
}

// In 8-bit text the first zero byte ends the text, so IDS_B after it is never parsed.
TEST(LanguageTable, AnsiTextEndsAtZeroByte)
{
    ScratchFolder folder;
    std::string bytes = AsciiBytes(L"***messages***\nIDS_A a\n") + std::string(1, '\0') + "\nIDS_B b\n";
    ASSERT_TRUE(WriteBytes(folder.File(L"zero.lng"), bytes));
    LanguageTable table;
    table.Load(folder.File(L"zero.lng"));
    EXPECT_EQ(TextOf(table, "s:IDS_A"), L"a");
    EXPECT_EQ(TextOf(table, "s:IDS_B"), L"<none>");
}

TEST(LanguageTable, ReadsAtMostTheLimitFromTheMarker)
{
    // In both encodings the last character read is "a", the next one "b": 2 MiB of UTF-16 text,
    // or 1 Mi characters of 8-bit text.
    std::wstring text = L"***messages***\nIDS_LONG ";
    // IDS_EDGE starts 65536 characters before the limit, so the 9 characters of "IDS_EDGE " plus
    // 65526 x's put "a" at index limit minus 1 from the marker. The value stays under the 65536
    // cap, so only the limit cuts off "b". The single and double dash put each marker at an odd
    // and a non-zero offset.
    text.append(kLanguageTextLimit - 1 - text.size() - 65535, L'\n');
    text += L"IDS_EDGE " + std::wstring(65535 - 9, L'x') + L"ab\nIDS_AFTER z\n";
    std::wstring expected = std::wstring(65535 - 9, L'x') + L"a";
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "8-bit");
        ScratchFolder folder;
        ASSERT_TRUE(WriteBytes(folder.File(L"big.lng"), (wide ? "-" + Utf16Bytes(text) : "--" + AsciiBytes(text))));
        LanguageTable table;
        table.Load(folder.File(L"big.lng"));
        std::wstring buffer(70000, L'?');
        ASSERT_TRUE(table.FindText("s:IDS_EDGE", &buffer[0], buffer.size()));
        // This compares up to the first NUL and prints that length when the comparison fails.
        EXPECT_TRUE(expected == buffer.c_str()) << wcslen(buffer.c_str());
        EXPECT_EQ(TextOf(table, "s:IDS_AFTER"), L"<none>");
    }
}

// A 4-character buffer gets 3 characters plus a terminator. Lookups for a missing key, for a bare
// prefix, or for the full 66-character key all fail and leave the buffer unchanged. The key cut to
// 49 characters is found, and an empty quoted value is found with empty text.
TEST(LanguageTable, FindTextCutsToCapacityAndLeavesBufferAloneWhenMissing)
{
    ScratchFolder folder;
    std::wstring longKey = L"IDS_" + std::wstring(60, L'K');
    ASSERT_TRUE(WriteBytes(folder.File(L"t.lng"),
                           WideFile(0, L"\nIDS_A abcdef\n" + longKey + L" long key\nIDS_B \"\"")));
    LanguageTable table;
    table.Load(folder.File(L"t.lng"));

    wchar_t buffer[4] = L"zzz";
    EXPECT_TRUE(table.FindText("s:IDS_A", buffer, 4));
    EXPECT_EQ(std::wstring(buffer), L"abc");

    wchar_t untouched[8] = L"keep";
    EXPECT_FALSE(table.FindText("s:IDS_MISSING", untouched, 8));
    EXPECT_FALSE(table.FindText("s:IDS_", untouched, 8));
    EXPECT_FALSE(table.FindText(("s:IDS_" + std::string(60, 'K')).c_str(), untouched, 8));
    EXPECT_EQ(std::wstring(untouched), L"keep");

    EXPECT_EQ(TextOf(table, ("s:IDS_" + std::string(43, 'K')).c_str()), L"long key");
    EXPECT_EQ(TextOf(table, "s:IDS_B"), L"");
}

// The flag starts false and Load sets it from the file's :DIRECTION line. SetRightToLeft called
// afterwards overrides it.
TEST(LanguageTable, DirectionFromFileAndFromCaller)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File(L"rtl.lng"), AnsiFile(0, L"\n:DIRECTION RTL\nIDS_A a\n")));
    LanguageTable table;
    EXPECT_FALSE(table.IsRightToLeft());
    table.Load(folder.File(L"rtl.lng"));
    EXPECT_TRUE(table.IsRightToLeft());
    table.SetRightToLeft(false);
    EXPECT_FALSE(table.IsRightToLeft());
}

}  // namespace
