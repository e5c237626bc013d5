/*
 * Checks the bounded text helpers. CopyText copies at most capacity minus one characters and then
 * terminates, and AppendText never lets the result pass 99 characters. The character classes
 * accept ASCII only, and TrimLineEnd strips only trailing blanks and line ends.
 */
#include "util/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(CopyText, TruncatesAndAlwaysTerminates)
{
    struct Case {
        const wchar_t* source;
        size_t capacity;
        const wchar_t* expected;
    } cases[] = {
        {L"abcdefghij", 1, L""},
        {L"abcdefghij", 5, L"abcd"},
        {L"abc", 4, L"abc"},
        {L"abc", 15, L"abc"},
        {L"", 3, L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[16];
        // Filling the buffer with # shows any write past the terminator, so buffer[capacity] must
        // stay untouched.
        wmemset(buffer, L'#', 16);
        // With capacity 5, abcdefghij keeps four letters and a null in buffer[0..4].
        CopyText(buffer, c.source, c.capacity);
        EXPECT_STREQ(c.expected, buffer) << c.source << " capacity " << c.capacity;
        EXPECT_EQ(L'#', buffer[c.capacity]) << "wrote past the capacity";
    }
}

// With no room even for a terminator, neither the narrow nor the wide form touches the buffer.
TEST(CopyText, CapacityZeroWritesNothing)
{
    char narrow[2] = {'x', 'y'};
    CopyText(narrow, "abc", 0);
    EXPECT_EQ('x', narrow[0]);
    wchar_t wide[2] = {L'x', L'y'};
    CopyText(wide, L"abc", 0);
    EXPECT_EQ(L'x', wide[0]);
}

TEST(CopyText, NarrowKeepsCapacityMinusOne)
{
    char buffer[8];
    CopyText(buffer, "0123456789", 5);
    EXPECT_STREQ("0123", buffer);
}

TEST(AppendText, NeverExceedsNinetyNineCharacters)
{
    struct Case {
        size_t existing;
        const char* source;
        size_t expectedLength;
    } cases[] = {
        {0, "abc", 3},
        {98, "xyz", 99},  // one more character fits
        {99, "xyz", 99},  // nothing fits
        {50, "", 50},
    };
    for (const Case& c : cases) {
        char buffer[100];
        // Builds an existing text of c.existing letters. With 98 of them, only one letter of xyz
        // fits before the null in the last of the 100 bytes.
        std::memset(buffer, 'a', c.existing);
        buffer[c.existing] = 0;
        AppendText(buffer, c.source);
        EXPECT_EQ(c.expectedLength, std::strlen(buffer)) << "existing " << c.existing;
    }
}

// Characters outside ASCII, such as 0x00E9 or a no-break space, fall in no class, and ToUpperAscii
// leaves them as they are.
TEST(CharacterClasses, AreAsciiOnly)
{
    EXPECT_TRUE(IsBlank(L' '));
    EXPECT_TRUE(IsBlank(L'\t'));
    EXPECT_FALSE(IsBlank(L'\n'));
    EXPECT_FALSE(IsBlank(0x00A0));
    EXPECT_TRUE(IsAsciiDigit(L'0'));
    EXPECT_FALSE(IsAsciiDigit(0x0663));  // Arabic-Indic digit three
    EXPECT_TRUE(IsAsciiLetter(L'z'));
    EXPECT_FALSE(IsAsciiLetter(0x00E9));
    EXPECT_EQ(L'Q', ToUpperAscii(L'q'));
    EXPECT_EQ(static_cast<wchar_t>(0x00E9), ToUpperAscii(0x00E9));
    EXPECT_EQ(L'[', ToUpperAscii(L'['));
}

TEST(TrimLineEnd, RemovesOnlyBlanksAndLineEnds)
{
    struct Case {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {L"text\t\r\n", L"text"},
        {L"text \v", L"text \v"},  // another control character stops it
        {L"  lead", L"  lead"},
        {L" \t\r\n", L""},
        {L"", L""},
    };
    for (Case& c : cases) {
        std::wstring text = c.in;
        TrimLineEnd(text);
        EXPECT_EQ(c.out, text);
    }
}
