/*
 * Checks ParseLanguageText by putting the marker line in front of a body, parsing it, and turning
 * each stored entry into a key and the text slice it points to. The table-driven cases pin down
 * quoting, escapes, blank trimming, comment lines, section prefixes on keys, length cuts, NUL ends
 * and duplicate keys. Separate tests cover skipping the first line, the value cap, the overall
 * text limit, and the right-to-left flag set by :DIRECTION lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "loc/language_parser.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::wstring>>;

// The text as it follows the marker: the marker's own line first.
ParsedLanguage ParseAfterMarker(const std::wstring& body, bool rightToLeft = false)
{
    // The parser always drops the first line, as MarkerLineIsNeverAnEntry shows, so the body must
    // start on the second line to be parsed at all.
    std::wstring text = L"***messages***\n" + body;
    ParsedLanguage parsed;
    // The flag is preset because parsing changes it only when a :DIRECTION line appears;
    // NoLineKeepsFlag depends on this.
    parsed.rightToLeft = rightToLeft;
    ParseLanguageText(text.data(), text.size(), parsed);
    return parsed;
}

// Entries keep their text as an offset and length into the shared texts buffer, so this slices the
// buffer to compare each stored text exactly, in stored order.
Entries EntriesOf(const ParsedLanguage& parsed)
{
    Entries result;
    for (const LanguageEntry& entry : parsed.entries) {
        result.emplace_back(entry.key,
                            std::wstring(&parsed.texts[entry.textOffset], entry.textLength));
    }
    return result;
}

struct ParseCase {
    const char* name;
    std::wstring body;
    Entries expected;
};

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, StoresExactlyTheseEntries)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(EntriesOf(ParseAfterMarker(c.body)), c.expected);
}

// A 98-character name gives the key "s:" plus its first 47 characters, which is 49 in all.
// KeyCutTo49 shows the same cut: "s:IDS_" is 6 characters, plus 43 K's.
const std::string kName98(98, 'N');

// Each expected list is the whole entry list in order, so an empty list means nothing was stored.
// Keys take "s:" in the default or :STRINGS section, "$name:" after :DIALOG and "@name:" after
// :MENU.
const ParseCase kParseCases[] = {
    {"QuotesKeepBlanks", L"IDS_X,   \"  padded  \"", {{"s:IDS_X", L"  padded  "}}},
    {"EscapedQuotesInsideQuotes", L"IDS_Q \"He said \\\"hi\\\"\"", {{"s:IDS_Q", L"He said \"hi\""}}},
    {"UnquotedLosesLastEscapedQuote", L"IDS_Q He said \\\"hi\\\"", {{"s:IDS_Q", L"He said \"hi"}}},
    {"TrailingTabEscapeTrimmed", L"IDS_T abc\\t", {{"s:IDS_T", L"abc"}}},
    {"QuotedTrailingTabKept", L"IDS_T \"abc\\t\"", {{"s:IDS_T", L"abc\t"}}},
    {"Escapes", L"IDS_E a\\\\b\\nc\\rd\\x", {{"s:IDS_E", L"a\\b\nc\rd\\x"}}},
    {"BackslashAtTextEnd", L"IDS_E ab\\", {{"s:IDS_E", L"ab\\"}}},
    {"BackslashBeforeLineEnd", L"IDS_E ab\\\nIDS_F c", {{"s:IDS_E", L"ab\\"}, {"s:IDS_F", L"c"}}},
    {"SeparatorsAndBlanks", L"IDS_A,x\nIDS_B\t\t y z \nIDS_C  ", {{"s:IDS_A", L"x"}, {"s:IDS_B", L"y z"}, {"s:IDS_C", L""}}},
    {"OnlyOneQuotePairTrimmed", L"IDS_A \"\"x\"\"", {{"s:IDS_A", L"\"x\""}}},
    {"LoneQuote", L"IDS_A \"", {{"s:IDS_A", L""}}},
    {"OpeningQuoteOnly", L"IDS_A \"Open  \nIDS_B x", {{"s:IDS_A", L"Open"}, {"s:IDS_B", L"x"}}},
    {"ClosingQuoteOnly", L"IDS_A Close\"", {{"s:IDS_A", L"Close"}}},
    {"NameKeepsOtherCharacters", L"IDS=A:b value", {{"s:IDS=A:b", L"value"}}},
    {"CommentLinesStoreNothing", L" IDS_A x\n;IDS_B x\n1IDS x\n\"IDS x\n/IDS x\n#IDS x\n_IDS x", {}},
    {"CrLfIsTwoLineEnds", L"IDS_A x\r\nIDS_B y\r\rIDS_C z", {{"s:IDS_A", L"x"}, {"s:IDS_B", L"y"}, {"s:IDS_C", L"z"}}},
    {"DialogSection", L":DIALOG SETUPDLG\nCAPTION Setup\n:STRINGS\nIDS_A x",
     {{"$SETUPDLG:CAPTION", L"Setup"}, {"s:IDS_A", L"x"}}},
    {"DialogArgumentRestIgnored", L":DIALOG\tDONEDLG  trailing words\nSIZE 120*110", {{"$DONEDLG:SIZE", L"120*110"}}},
    {"EmptyDialogArgument", L":DIALOG\nX y", {{"$:X", L"y"}}},
    {"MenuSection", L":MENU MAIN\nOPEN Open", {{"@MAIN:OPEN", L"Open"}}},
    {"SectionNamesChainOnOneLine", L":STRINGS DIALOG D\nX y", {{"$D:X", L"y"}}},
    {"SectionNamesCaseSensitive", L":dialog D\nX y", {{"s:X", L"y"}}},
    {"SectionNameNeedsBlankAfter", L":DIALOGD\nX y", {{"s:X", L"y"}}},
    {"UnknownSectionIgnored", L":DIALOG D\n:OTHER E\nX y", {{"$D:X", L"y"}}},
    {"SectionChainStopsAtLineEnd", L":STRINGS\nDIALOG D", {{"s:DIALOG", L"D"}}},
    {"LineWithoutSeparatorKeepsNextEntry", L"Broken\nIDS_A value", {{"s:IDS_A", L"value"}}},
    {"NameOf98Characters", std::wstring(98, L'N') + L" v", {{"s:" + kName98.substr(0, 47), L"v"}}},
    {"NameOf99CharactersIsNoEntry", std::wstring(99, L'N') + L" v", {}},
    {"KeyCutTo49", L"IDS_" + std::wstring(60, L'K') + L" v", {{"s:IDS_" + std::string(43, 'K'), L"v"}}},
    {"NulEndsText", L"IDS_A x\nIDS_B y" + std::wstring(1, L'\0') + L"\nIDS_C z", {{"s:IDS_A", L"x"}, {"s:IDS_B", L"y"}}},
    {"EqualKeysAllKept", L"IDS_A x\nIDS_A y", {{"s:IDS_A", L"x"}, {"s:IDS_A", L"y"}}},
};

// The generator uses each case's own name, so a failure points straight to its row.
INSTANTIATE_TEST_SUITE_P(LanguageParser, ParseTable, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(LanguageParser, MarkerLineIsNeverAnEntry)
{
    std::wstring text = L"IDS_A x\nIDS_B y";
    ParsedLanguage parsed;
    ParseLanguageText(text.data(), text.size(), parsed);
    EXPECT_EQ(EntriesOf(parsed), (Entries{{"s:IDS_B", L"y"}}));
}

// Index 65535 is the 65536th character and index 65536 is the first one dropped. The trailing
// escape falls past the cut, and IDS_NEXT is still stored, which shows parsing resumes at the next
// line.
TEST(LanguageParser, ValueKeepsFirst65536Characters)
{
    std::wstring value(70000, L'v');
    value[65535] = L'L';
    value[65536] = L'X';
    ParsedLanguage parsed = ParseAfterMarker(L"IDS_LONG " + value + L"\\n\nIDS_NEXT n");
    Entries entries = EntriesOf(parsed);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].second.size(), 65536u);
    EXPECT_EQ(entries[0].second.back(), L'L');
    EXPECT_EQ(entries[1], (std::pair<std::string, std::wstring>("s:IDS_NEXT", L"n")));
}

TEST(LanguageParser, ParsesAtMostTheTextLimit)
{
    std::wstring text = L"***messages***\n";
    while (text.size() < kLanguageTextLimit - 100) text += L"IDS_FILL filler text\n";
    // This pads with newlines up to the limit minus 10. "IDS_LAST " is 9 characters, so "a" sits
    // at the limit minus 1 and "b" at the limit itself, which the assertion below confirms.
    text.append(kLanguageTextLimit - 10 - text.size(), L'\n');
    text += L"IDS_LAST ab\nIDS_BEYOND x";
    ASSERT_EQ(text.find(L"b\nIDS_BEYOND"), kLanguageTextLimit);
    ParsedLanguage parsed;
    ParseLanguageText(text.data(), text.size(), parsed);
    Entries entries = EntriesOf(parsed);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), (std::pair<std::string, std::wstring>("s:IDS_LAST", L"a")));
}

// before is the flag set ahead of parsing, and after is the value expected once parsing is done.
struct DirectionCase {
    const char* name;
    std::wstring body;
    bool before;
    bool after;
};

class DirectionTable : public testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTable, SetsRightToLeft)
{
    const DirectionCase& c = GetParam();
    EXPECT_EQ(ParseAfterMarker(c.body, c.before).rightToLeft, c.after);
}

// Only an exact uppercase RTL ending at a blank or line end sets the flag. Any other :DIRECTION
// line clears it, and the last such line wins.
const DirectionCase kDirectionCases[] = {
    {"Rtl", L":DIRECTION RTL\n", false, true},
    {"LowerCase", L":DIRECTION rtl\n", true, false},
    {"Empty", L":DIRECTION\n", true, false},
    {"Longer", L":DIRECTION RTLX", true, false},
    {"LastWins", L":DIRECTION RTL\n:DIRECTION LTR\n", false, false},
    {"LastWinsRtl", L":DIRECTION LTR\n:DIRECTION RTL trailing", false, true},
    {"NoLineKeepsFlag", L"IDS_A x", true, true},
    {"ChainedAfterDialog", L":DIALOG D DIRECTION RTL", false, true},
};

INSTANTIATE_TEST_SUITE_P(LanguageParser, DirectionTable, testing::ValuesIn(kDirectionCases),
                         [](const testing::TestParamInfo<DirectionCase>& p) { return std::string(p.param.name); });

}  // namespace
