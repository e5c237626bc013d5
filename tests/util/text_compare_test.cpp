#include "util/text_compare.h"

#include <gtest/gtest.h>

TEST(CompareTextNoCase, AsciiByUpperCaseValues)
{
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        int expected;
    } cases[] = {
        {L"Korvid.EXE", L"korvid.exe", 0},
        {L"name", L"nameX", -1},
        {L"nameX", L"name", 1},
        {L"abc", L"ABD", -1},
        {L"a1", L"a2", -1},
        {L"", L"", 0},
        // '_' (0x5F) against 'a' (0x61 -> 'A' 0x41): the letter side decides directly
        {L"_", L"a", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, CompareTextNoCase(c.left, c.right)) << c.left << " / " << c.right;
}

TEST(CompareTextNoCase, LocaleDecidesFromFirstOtherCharacters)
{
    EXPECT_EQ(0, CompareTextNoCase(L"caf\x00E9", L"CAF\x00C9"));
    EXPECT_EQ(0, CompareTextNoCase(L"a b", L"A B"));
    EXPECT_NE(0, CompareTextNoCase(L"a-b", L"a b"));
}

TEST(CompareTextNoCaseN, MatchesPrefixOfLengthN)
{
    EXPECT_EQ(0, CompareTextNoCaseN(L"waitnow", L"wait", 4));
    EXPECT_EQ(0, CompareTextNoCaseN(L"WAIT", L"wait", 4));
    EXPECT_NE(0, CompareTextNoCaseN(L"wai", L"wait", 4));
    EXPECT_NE(0, CompareTextNoCaseN(L"set", L"setup", 5));
    EXPECT_EQ(0, CompareTextNoCaseN(L"SetupX", L"setup", 5));
}
