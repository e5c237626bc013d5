/*
 * FormatText builds a wide string from a printf-like format in which every string conversion takes
 * a wide string, star width and precision take int arguments first, a bare "\n" becomes "\r\n" and
 * the result grows as needed. FillMessageText fills only the first "%s" with its one argument and
 * leaves other conversions as text.
 */
#include "util/format_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(FormatText, EveryStringConversionTakesAWideString)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    } cases[] = {
        {L"%%%s", L"%Korvid"},       {L"%%%%%s", L"%%Korvid"}, {L"%.2s", L"Ko"},
        {L"[%6.3s]", L"[   Kor]"},   {L"[%-8s]", L"[Korvid  ]"}, {L"[%-7.1s]", L"[K      ]"},
        {L"%s%%", L"Korvid%"},       {L"%ls", L"Korvid"},       {L"100%% %s", L"100% Korvid"},
        {L"Delete %s now", L"Delete Korvid now"},
    };
    for (const Case& c : cases) {
        std::wstring out;
        // Every case passes the one argument L"Korvid".
        EXPECT_TRUE(FormatText(out, c.format, L"Korvid")) << c.format;
        EXPECT_EQ(c.expected, out) << c.format;
    }
}

TEST(FormatText, NumbersAndStarsBeforeTheWideStringAreTakenFirst)
{
    struct Case {
        const wchar_t* format;
        int number;
        const wchar_t* expected;
    } cases[] = {
        {L"[%*s]", 8, L"[  Korvid]"},
        {L"[%-*s]", 7, L"[Korvid ]"},
        {L"[%.*s]", 3, L"[Kor]"},
        {L"[%4.*s]", 2, L"[  Ko]"},
        {L"%d of %s", 3, L"3 of Korvid"},
    };
    for (const Case& c : cases) {
        std::wstring out;
        // The int is passed before the string, so a star or %d takes it first.
        EXPECT_TRUE(FormatText(out, c.format, c.number, L"Korvid")) << c.format;
        EXPECT_EQ(c.expected, out) << c.format;
    }
}

TEST(FormatText, PercentPercentAndLineEnds)
{
    std::wstring out;
    // "%%" gives one '%', and the "s" after it stays plain text, so no argument is taken.
    FormatText(out, L"100%%s");
    EXPECT_EQ(L"100%s", out);
    FormatText(out, L"one\ntwo");
    EXPECT_EQ(L"one\r\ntwo", out);
    // An existing "\r\n" is kept as it is, not doubled.
    FormatText(out, L"one\r\ntwo\n");
    EXPECT_EQ(L"one\r\ntwo\r\n", out);
}

TEST(FormatText, GrowsForLongResults)
{
    const std::wstring piece(1000, L'k');
    std::wstring out;
    EXPECT_TRUE(FormatText(out, L"%s", piece.c_str()));
    EXPECT_TRUE(out == piece) << "length " << out.size();

    const std::wstring exact(256, L'e');  // needs the terminator's place too
    EXPECT_TRUE(FormatText(out, L"%s", exact.c_str()));
    EXPECT_EQ(exact, out);

    // 200000 characters plus the brackets show that the output grows well beyond any small first
    // buffer.
    const std::wstring big(200000, L'b');
    EXPECT_TRUE(FormatText(out, L"<%s>", big.c_str()));
    EXPECT_TRUE(out == L"<" + big + L">") << "length " << out.size();
}

TEST(FillMessageText, OnlyThePlaceholderIsHonoured)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    } cases[] = {
        {L"Please delete %s yourself.", L"Please delete C:\\K\\Uninstall.exe yourself."},
        {L"%s", L"C:\\K\\Uninstall.exe"},
        {L"100%% of %s", L"100% of C:\\K\\Uninstall.exe"},
        // a translator's stray conversions stay text; a second %s gets nothing
        {L"%d %n %x %ls %s and %s.", L"%d %n %x %ls C:\\K\\Uninstall.exe and ."},
        {L"no placeholder", L"no placeholder"},
        {L"line\nnext\r\nlast", L"line\r\nnext\r\nlast"},
        {L"trailing %", L"trailing %"},
        {L"", L""},
    };
    // Each result is compared with its expected text; a trailing lone '%' and an empty format come
    // back unchanged.
    for (const Case& c : cases) EXPECT_EQ(c.expected, FillMessageText(c.format, L"C:\\K\\Uninstall.exe")) << c.format;
}
