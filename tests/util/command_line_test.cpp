/*
 * Tests NextCommandLineToken, which reads one token from a wide buffer of given length and
 * advances a position the caller keeps between calls. Blanks and tabs separate tokens, quotes are
 * removed, a doubled quote inside quotes gives one quote, a backslash before a closing quote stays
 * literal, an unclosed quote runs to the end, and CR or LF does not split.
 */
#include "util/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Tokens(const std::wstring& line)
{
    std::vector<std::wstring> tokens;
    size_t position = 0;
    std::wstring token;
    while (NextCommandLineToken(line.c_str(), line.size(), position, token)) tokens.push_back(token);
    return tokens;
}

}  // namespace

TEST(NextCommandLineToken, SplitsAndUnquotes)
{
    using V = std::vector<std::wstring>;
    struct Case {
        std::wstring line;
        V tokens;
    } cases[] = {
        {L"a  b", V{L"a", L"b"}},
        {L"\"C:\\Program Files\\Korvid\\Uninstall.exe\" /setup",
         V{L"C:\\Program Files\\Korvid\\Uninstall.exe", L"/setup"}},
        {L"/init=\"two words\"", V{L"/init=two words"}},
        {L"\"\"", V{L"\""}},
        {L"\"a\"\"b\"", V{L"a\"b"}},
        {L"\"C:\\Korvid\\\" next", V{L"C:\\Korvid\\", L"next"}},
        {L"-x \"unclosed rest  of line", V{L"-x", L"unclosed rest  of line"}},
        {L"a\tb", V{L"a", L"b"}},
        {L"a\r\nb", V{L"a\r\nb"}},
        {L"end\"", V{L"end"}},
        {L"back\\slash", V{L"back\\slash"}},
        {L"", V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens, Tokens(c.line)) << c.line;
}

TEST(NextCommandLineToken, BlankLineEndsAtOnceWithPositionAtEnd)
{
    const std::wstring line = L" \t  ";
    size_t position = 0;
    std::wstring token = L"stale";
    EXPECT_FALSE(NextCommandLineToken(line.c_str(), line.size(), position, token));
    // A line of blanks returns false at once, moves the position to the end and clears a stale
    // token.
    EXPECT_EQ(line.size(), position);
    EXPECT_TRUE(token.empty());
}

TEST(NextCommandLineToken, PositionStopsAtTheEndingBlank)
{
    const std::wstring line = L"ab cd";
    size_t position = 0;
    std::wstring token;
    ASSERT_TRUE(NextCommandLineToken(line.c_str(), line.size(), position, token));
    // After "ab" the position rests on the separating blank at index 2, not past it.
    EXPECT_EQ(2u, position);
}
