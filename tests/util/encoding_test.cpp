#include "util/encoding.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8ToWide, DecodesAndReportsValidity)
{
    struct Case {
        const char* bytes;
        size_t capacity;
        std::wstring expected;
        bool valid;
    } cases[] = {
        {"plain", 16, L"plain", true},
        {"\xC3\xA9t\xC3\xA9", 16, L"\x00E9t\x00E9", true},
        {"\xF0\x9F\x98\x80", 16, L"\xD83D\xDE00", true},
        {"\xF0\x9F\x98\x80", 2, L"", true},    // no room for the pair: stop, result unchanged
        {"ab\xE2\x82\xAC", 3, L"ab", true},   // capacity cuts, still valid
        // Bytes that cannot be decoded become replacement characters, and the text after them stays.
        {"\xC3", 16, L"\xFFFD", false},         // the terminator is no continuation
        {"a\xA9z", 16, L"a\xFFFDz", false},      // stray continuation byte
        {"\xE2\x82z", 16, L"\xFFFDz", false},    // a sequence cut short is one replacement
        {"a\xF8\x88\x80\x80\x80z", 16, L"a\xFFFD\xFFFD\xFFFD\xFFFD\xFFFDz", false},  // old five-byte form
        {"\xFC\x84\x80\x80\x80\x80tail", 16, L"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD\xFFFDtail", false},
        {"\xF7\xBF\xBF\xBFz", 16, L"\xFFFDz", false},  // above U+10FFFF
        {"ab\xFF", 3, L"ab", false},              // the capacity still cuts
    };
    for (const Case& c : cases) {
        wchar_t buffer[16];
        bool valid = Utf8ToWide(c.bytes, buffer, c.capacity);
        EXPECT_EQ(c.expected, std::wstring(buffer)) << c.bytes;
        EXPECT_EQ(c.valid, valid) << c.bytes;
    }
}

TEST(IsUtf8Sequence, ChecksStructureOnly)
{
    struct Case {
        std::string bytes;
        bool expected;
    } cases[] = {
        {"\xC3\xA9", true},
        {"\xC3", false},
        {"\xA9", false},
        {std::string("\xFC\x80\x80\x80\x80\x80"), true},  // old six-byte form passes
        {std::string("\xFE\x80"), false},
        {"\xC0\x80", true},  // overlong forms are not checked
        {"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, IsUtf8Sequence(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()))
            << "case of " << c.bytes.size() << " bytes";
    }
}

TEST(AnsiConversion, RoundTripsAsciiAndCutsOverlongResults)
{
    std::string narrow;
    EXPECT_TRUE(WideToAnsi(std::wstring(L"Korvid 7"), narrow));
    EXPECT_EQ("Korvid 7", narrow);
    std::wstring wide;
    EXPECT_TRUE(AnsiToWide(std::string("setup"), wide));
    EXPECT_EQ(L"setup", wide);

    char small[4];
    EXPECT_FALSE(WideToAnsi(L"abcdef", small, sizeof small));
    EXPECT_EQ('\0', small[3]);
    wchar_t smallWide[3];
    EXPECT_FALSE(AnsiToWide("abcdef", smallWide, 3));
    EXPECT_EQ(L'\0', smallWide[2]);
}
