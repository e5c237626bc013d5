#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fs/text_file.h"
#include "scratch.h"

namespace {

class TextFileTest : public ScratchTest {
protected:
    std::vector<std::wstring> LinesOf(const std::string& bytes)
    {
        EXPECT_TRUE(WriteFileRaw(At(L"text"), bytes));
        StringList list;
        EXPECT_TRUE(ReadTextLines(At(L"text"), list));
        std::vector<std::wstring> lines;
        const wchar_t* line = nullptr;
        while (list.Next(line)) lines.push_back(line);
        return lines;
    }
};

std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// "Größe" in the system ANSI code page (1252 in the test prefix) and in UTF-8.
const std::wstring kWide = L"Gr\u00F6\u00DFe";
const std::string kAnsi = "Gr\xF6\xDF" "e";
const std::string kUtf8 = "Gr\xC3\xB6\xC3\x9F" "e";

TEST_F(TextFileTest, SameLinesInEveryEncoding)
{
    // Blank lines, lines of blanks and trailing blanks go; leading blanks stay; CR, LF and CRLF end lines.
    const std::wstring text = L"first  \t\r\n\r\n   \r\n  indented\n" + kWide + L"\r\rlast";
    const std::vector<std::wstring> expected = {L"first", L"  indented", kWide, L"last"};

    EXPECT_EQ(LinesOf(Utf16(text, false)), expected);
    EXPECT_EQ(LinesOf(Utf16(text, true)), expected);
    std::string utf8 = "\xEF\xBB\xBF" "first  \t\r\n\r\n   \r\n  indented\n" + kUtf8 + "\r\rlast";
    EXPECT_EQ(LinesOf(utf8), expected);
    std::string ansi = "first  \t\r\n\r\n   \r\n  indented\n" + kAnsi + "\r\rlast";
    EXPECT_EQ(LinesOf(ansi), expected);
}

// A zero inside a line ends that line; the rest of the line is not a line of its own, and the
// lines after it stay.
TEST_F(TextFileTest, AZeroEndsItsLineOnly)
{
    const std::wstring text = std::wstring(L"Name=abc") + L'\0' + L"Global\\Integration=0  \r\n" + L'\0' +
                              L"hidden\r\nnext " + L'\0' + L"\r\nlast";
    const std::vector<std::wstring> expected = {L"Name=abc", L"next", L"last"};
    std::string eight = "Name=abc";
    eight += '\0';
    eight += "Global\\Integration=0  \r\n";
    eight += '\0';
    eight += "hidden\r\nnext ";
    eight += '\0';
    eight += "\r\nlast";
    const std::string inputs[] = {Utf16(text, false), Utf16(text, true), "\xEF\xBB\xBF" + eight, eight};
    for (const std::string& bytes : inputs) {
        ASSERT_TRUE(WriteFileRaw(At(L"text"), bytes));
        StringList list;
        ASSERT_TRUE(ReadTextLines(At(L"text"), list));
        EXPECT_EQ(expected.size(), list.Count());
        std::vector<std::wstring> lines;
        const wchar_t* line = nullptr;
        while (list.Next(line)) lines.push_back(line);
        EXPECT_EQ(expected, lines);
    }
}

TEST_F(TextFileTest, Utf8WithoutMarkIsAnsi)
{
    // Each UTF-8 byte becomes its own ANSI character.
    EXPECT_EQ(LinesOf(kUtf8 + "\r\n"), std::vector<std::wstring>{L"Gr\u00C3\u00B6\u00C3\u0178e"});
}

TEST_F(TextFileTest, MarkOnlyFilesAreAnsi)
{
    EXPECT_EQ(LinesOf("\xFF\xFE"), std::vector<std::wstring>{L"\u00FF\u00FE"});  // too short for UTF-16
}

// The UTF-8 mark decides even when bytes after it are not UTF-8: each is one replacement
// character, the mark is never part of the first line, and no line after a bad byte is lost.
TEST_F(TextFileTest, Utf8WithBadBytesKeepsEveryLine)
{
    const std::string bytes = "\xEF\xBB\xBF" "first=1\r\n"
                              "bad\xFF" "byte\r\n"
                              "cut\xE2\x82\r\n"
                              "five\xF8\x88\x80\x80\x80" "x\r\n"
                              "six\xFC\x84\x80\x80\x80\x80\r\n"
                              "last=2";
    const std::wstring r = L"\xFFFD";
    const std::vector<std::wstring> expected = {L"first=1", L"bad" + r + L"byte", L"cut" + r,
                                                L"five" + r + r + r + r + r + L"x", L"six" + r + r + r + r + r + r,
                                                L"last=2"};
    EXPECT_EQ(LinesOf(bytes), expected);
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF" "a\xFF"), std::vector<std::wstring>{L"a" + r});
    EXPECT_TRUE(LinesOf("\xEF\xBB\xBF").empty());
}

// Whether the text holds everything the file did: a reader that writes the text back must know.
TEST_F(TextFileTest, ReadTextTellsWhetherBytesWereReplaced)
{
    struct Case {
        std::string bytes;
        bool exact;
    } cases[] = {
        {"\xEF\xBB\xBF" "a=\xC3\xA9\r\n", true},
        {"\xEF\xBB\xBF" "a=\xE9\r\nb=1\r\n", false},
        {"\xEF\xBB\xBF" "a=1\r\nb=\xF8\x88\x80\x80\x80\r\n", false},
        {"a=\xE9\r\n", true},  // ANSI
        {Utf16(L"a=\u00E9\r\n", false), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileRaw(At(L"text"), c.bytes));
        std::wstring text;
        size_t start = 0;
        bool exact = !c.exact;
        ASSERT_TRUE(ReadText(At(L"text"), text, start, exact));
        EXPECT_EQ(c.exact, exact) << c.bytes.size();
    }
}

TEST_F(TextFileTest, Utf16WithoutControlHighBytesIsAnsi)
{
    // FF FE followed by text whose every second byte is a printable character: not UTF-16.
    EXPECT_EQ(LinesOf("\xFF\xFE" "abcd"), std::vector<std::wstring>{L"\u00FF\u00FE" L"abcd"});
}

TEST_F(TextFileTest, Utf16OddLastByteDropped)
{
    EXPECT_EQ(LinesOf(Utf16(L"ab", false) + "c"), std::vector<std::wstring>{L"ab"});
}

TEST_F(TextFileTest, EmptyAndLargeFiles)
{
    EXPECT_TRUE(LinesOf("").empty());
    EXPECT_TRUE(LinesOf("\r\n\r\n \t \n").empty());
    // More than one read of 4096 bytes, with a line across the boundary.
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i) + "\r\n";
    std::vector<std::wstring> lines = LinesOf(big);
    ASSERT_EQ(lines.size(), 2000u);
    EXPECT_EQ(lines[1999], L"line 1999");
    EXPECT_EQ(lines[500], L"line 500");
}

TEST_F(TextFileTest, AppendsToList)
{
    ASSERT_TRUE(WriteFileRaw(At(L"a"), "one\r\n"));
    StringList list;
    list.Add(L"before");
    ASSERT_TRUE(ReadTextLines(At(L"a"), list));
    const wchar_t* line = nullptr;
    ASSERT_TRUE(list.Next(line));
    EXPECT_STREQ(line, L"before");
    ASSERT_TRUE(list.Next(line));
    EXPECT_STREQ(line, L"one");
}

TEST_F(TextFileTest, MissingFile)
{
    StringList list;
    EXPECT_FALSE(ReadTextLines(At(L"missing.ini"), list));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(ReadTextLines(root_, list));  // a folder is no text file
}

}  // namespace
