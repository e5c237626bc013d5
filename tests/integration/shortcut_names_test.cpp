// Shortcut names made from translators' texts stay one harmless file name in their folder.

#include <gtest/gtest.h>

#include <string>

#include "integration/shortcut_names.h"

namespace {

// Path separators, colons, wildcards and control characters each become one '_'. Spaces and dots
// are trimmed from the ends, except that a leading dot before other text stays, as ".profile"
// shows, so "Help. . " becomes "Help" and text of only dots and spaces becomes empty. Reserved
// device names get a leading '_' in any letter case and even with an extension, while Console and
// COM10 are left alone.
TEST(ShortcutNames, TextsBecomeOneFileNameOfTheirFolder)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"Korvid help", L"Korvid help"},
        {L"What's new in Korvid", L"What's new in Korvid"},
        {L"\x041F\x043E\x043C\x043E\x0449\x044C Korvid", L"\x041F\x043E\x043C\x043E\x0449\x044C Korvid"},
        {L"..\\..\\Outside", L".._.._Outside"},
        {L"../../Outside", L".._.._Outside"},
        {L"C:\\Windows\\Start", L"C__Windows_Start"},
        {L"\\\\server\\share\\x", L"__server_share_x"},
        {L"Help: the manual", L"Help_ the manual"},
        {L"stream:$DATA", L"stream_$DATA"},
        {L"a*b?c\"d<e>f|g", L"a_b_c_d_e_f_g"},
        {L"line\r\nbreak\ttab", L"line__break_tab"},
        {L"  Help  ", L"Help"},
        {L"Help...", L"Help"},
        {L"Help. . ", L"Help"},
        {L".profile", L".profile"},
        {L"..", L""},
        {L".", L""},
        {L" . . ", L""},
        {L"", L""},
        {L"NUL", L"_NUL"},
        {L"con", L"_con"},
        {L"Com1", L"_Com1"},
        {L"lpt9.txt", L"_lpt9.txt"},
        {L"aux .help", L"_aux .help"},
        {L"CONOUT$", L"_CONOUT$"},
        {L"Console", L"Console"},
        {L"COM10", L"COM10"},
    };
    for (const Case& c : cases) {
        // Each UTF-16 unit is narrowed to one char, so non-Latin text prints garbled and the
        // length is what identifies the case.
        SCOPED_TRACE(testing::Message() << "text of " << wcslen(c.text) << " characters: "
                                        << std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(HarmlessFileName(c.text), c.name);
    }
}

// 199 x's followed by ".  more" are cut at 200 to end in a dot, which is then trimmed, leaving
// 199. With "x" and 150 pairs there are 301 units, and unit 199 is a high surrogate, so the cut
// drops it and keeps 199.
TEST(ShortcutNames, LongTextsAreCutAndNeverEndInADotOrHalfACharacter)
{
    EXPECT_EQ(HarmlessFileName(std::wstring(500, L'x')), std::wstring(200, L'x'));
    EXPECT_EQ(HarmlessFileName(std::wstring(199, L'x') + L".  more"), std::wstring(199, L'x'));
    // A character outside the basic plane is two units; its first may not end the name alone.
    std::wstring pairs = L"x";
    for (int i = 0; i < 150; ++i) pairs += L"\xD83D\xDCE6";
    const std::wstring name = HarmlessFileName(pairs);
    EXPECT_EQ(name.size(), 199u);
    EXPECT_EQ(name, pairs.substr(0, 199));
}

}  // namespace
