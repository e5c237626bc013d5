/*
 * IntToText writes a signed value into a caller's buffer, never using more than 19 characters;
 * NumberText returns every digit of an unsigned value; ParseInt reads an optional leading minus
 * and the digits up to the first other character, giving 0 for a leading blank, a plus sign, an
 * empty string or a lone minus.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

TEST(IntToText, FormatsWithinNineteenCharacters)
{
    struct Case {
        int64_t value;
        const wchar_t* expected;
    } cases[] = {
        {0, L"0"},
        {-45, L"-45"},
        {7, L"7"},
        {INT64_MAX, L"9223372036854775807"},
        {-999999999999999999LL, L"-999999999999999999"},
        // the most negative value keeps its 18 least significant digits
        {INT64_MIN, L"-223372036854775808"},
    };
    for (const Case& c : cases) {
        wchar_t buffer[24];
        // The buffer is filled with '#' first, so a missing terminator or a stray character would
        // show in the comparison.
        wmemset(buffer, L'#', 24);
        IntToText(c.value, buffer);
        EXPECT_STREQ(c.expected, buffer);
        EXPECT_LE(wcslen(buffer), 19u);
    }
}

TEST(NumberText, WritesEveryDigit)
{
    struct Case {
        uint64_t value;
        const wchar_t* expected;
    } cases[] = {{0, L"0"}, {7, L"7"}, {4294967295u, L"4294967295"}, {UINT64_MAX, L"18446744073709551615"}};
    // UINT64_MAX gives all 20 digits, one more than IntToText allows.
    for (const Case& c : cases) EXPECT_EQ(c.expected, NumberText(c.value));
}

TEST(ParseInt, ReadsSignAndDigitsOnly)
{
    struct Case {
        const wchar_t* text;
        int64_t expected;
    } cases[] = {
        {L"120*80", 120},
        {L" 5", 0},
        {L"-0", 0},
        {L"-42x", -42},
        {L"+5", 0},
        {L"", 0},
        {L"-", 0},
        {L"9223372036854775807", INT64_MAX},
        // wraps around: 2^63 accumulates to the most negative value, which the sign leaves alone
        {L"-9223372036854775808", INT64_MIN},
        {L"18446744073709551617", 1},
    };
    // Accumulation wraps modulo 2^64, so "18446744073709551617", which is 2^64 + 1, reads as 1.
    for (const Case& c : cases) EXPECT_EQ(c.expected, ParseInt(c.text)) << c.text;
}
