#include "util/text_compare.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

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

TEST(CompareTextNoCase, OtherLettersIgnoreCaseToo)
{
    EXPECT_EQ(0, CompareTextNoCase(L"caf\x00E9", L"CAF\x00C9"));
    EXPECT_EQ(0, CompareTextNoCase(L"\x03A9mega", L"\x03C9MEGA"));
    EXPECT_EQ(0, CompareTextNoCase(L"a b", L"A B"));
    EXPECT_NE(0, CompareTextNoCase(L"a-b", L"a b"));
}

TEST(CompareTextNoCase, DifferentFileNamesNeverCompareEqual)
{
    // Each pair names two files that can stand side by side in one folder.
    const wchar_t* const pairs[][2] = {
        {L"a\x00AD.txt", L"a.txt"},            // soft hyphen
        {L"a\x200B-b", L"a-b"},                // zero-width space
        {L"x-\x00E6.txt", L"x-ae.txt"},        // ligature
        {L"x-\x00E9", L"x-e\x0301"},          // composed and decomposed accent
        {L"Korvid.ini", L"Korvid.ini "},
    };
    for (const auto& pair : pairs) {
        EXPECT_NE(0, CompareTextNoCase(pair[0], pair[1])) << pair[0];
        EXPECT_NE(0, CompareTextNoCaseN(pair[0], pair[1], 64)) << pair[0];
    }
}

TEST(CompareTextNoCaseN, MatchesPrefixOfLengthN)
{
    EXPECT_EQ(0, CompareTextNoCaseN(L"waitnow", L"wait", 4));
    EXPECT_EQ(0, CompareTextNoCaseN(L"WAIT", L"wait", 4));
    EXPECT_NE(0, CompareTextNoCaseN(L"wai", L"wait", 4));
    EXPECT_NE(0, CompareTextNoCaseN(L"set", L"setup", 5));
    EXPECT_EQ(0, CompareTextNoCaseN(L"SetupX", L"setup", 5));
}

// Where the system has no ordinal comparison (Windows XP x64), the fallback must give what the
// system's own gives: the same sign for every pair, letters of every script, nothing linguistic.
TEST(CompareUpcasedOrdinal, AgreesWithTheSystemsOrdinalComparison)
{
    const wchar_t* const texts[] = {L"Korvid.EXE", L"korvid.exe", L"name",       L"nameX",        L"abc",
                                    L"ABD",        L"_",          L"a",          L"caf\x00E9",    L"CAF\x00C9",
                                    L"\x03A9mega", L"\x03C9MEGA", L"a\x00AD.txt", L"a.txt",       L"x-\x00E6.txt",
                                    L"x-ae.txt",   L"MSI",        L"msi",        L"m\x0131si",    L"M\x0130SI",
                                    L"stra\x00DF", L"STRASS",     L"\x00FF",     L"\x0178",       L""};
    for (const wchar_t* left : texts) {
        for (const wchar_t* right : texts) {
            const int system = CompareStringOrdinal(left, -1, right, -1, TRUE) - 2;
            const int fallback = CompareUpcasedOrdinal(left, wcslen(left), right, wcslen(right));
            EXPECT_EQ(system, fallback) << left << " / " << right;
        }
    }
}
