// The installer's preset applied to a loaded record.
#include <gtest/gtest.h>

#include <string>

#include "setup/init_preset.h"

namespace {

// A record as loaded, with a pattern that every preset case can be checked against.
IntegrationOptions LoadedRecord()
{
    IntegrationOptions options;
    for (size_t i = 0; i < kArchiveTypeCount; ++i) options.associate[i] = i % 2 == 0;
    options.linkDesktop = false;
    options.linkStartMenu = true;
    options.linkPrograms = false;
    options.shellExt = true;
    options.cascadedMenu = false;
    options.menuIcons = true;
    options.legacyMenu = true;
    return options;
}

// The record as letters: 18 association digits, then D M P S C I L.
std::string Describe(const IntegrationOptions& o)
{
    std::string text;
    for (bool flag : o.associate) text += flag ? '1' : '0';
    text += ' ';
    for (bool flag : {o.linkDesktop, o.linkStartMenu, o.linkPrograms, o.shellExt, o.cascadedMenu, o.menuIcons,
                      o.legacyMenu})
        text += flag ? '1' : '0';
    return text;
}

}  // namespace

TEST(InitPreset, SetsOnlyTheNamedChoices)
{
    const std::string loaded = "101010101010101010 0101011";
    ASSERT_EQ(loaded, Describe(LoadedRecord()));
    struct Case {
        const wchar_t* preset;
        const char* expected;
    } cases[] = {
        {L"", "101010101010101010 0101011"},
        {L"A1101D1S0", "110110101010101010 1100011"},
        {L"a1", "101010101010101010 0101011"},  // the first type was on already
        {L"a0", "001010101010101010 0101011"},
        {L"d1m0p1s0c1i0", "101010101010101010 1010101"},
        {L"D1M0P1S0C1I0", "101010101010101010 1010101"},
        {L"d", "101010101010101010 0101011"},  // a letter without a value changes nothing
        {L"S0D", "101010101010101010 0100011"},
        {L"D2", "101010101010101010 0101011"},  // any value but 1 is off
        {L"Dx", "101010101010101010 0101011"},
        {L"L1", "101010101010101010 0101011"},  // the classic menu has no letter
        {L"X1D1", "101010101010101010 1101011"},  // unknown letters skip their value
        {L"A111111111111111111", "111111111111111111 0101011"},
        {L"A000000000000000000000000", "000000000000000000 0101011"},
        {L"A11S0", "111010101010101010 0100011"},
        {L"AD1", "101010101010101010 1101011"},  // no digits: the letter after A is read next
        {L"A", "101010101010101010 0101011"},
        {L"I0A01", "011010101010101010 0101001"},
    };
    for (const Case& c : cases) {
        IntegrationOptions options = LoadedRecord();
        ApplyInitPreset(options, c.preset);
        EXPECT_EQ(c.expected, Describe(options)) << std::string(c.preset, c.preset + wcslen(c.preset));
    }
}

// Digits 19 and 20 of a run are read without effect; from the 21st on, characters are read as a
// letter and its value again.
TEST(InitPreset, LongDigitRunsGoOnWithLetters)
{
    const std::wstring twenty(20, L'0');
    struct Case {
        std::wstring preset;
        const char* expected;
    } cases[] = {
        {L"A" + twenty + L"D1", "000000000000000000 1101011"},
        {L"A" + twenty + L"11D1", "000000000000000000 1101011"},  // "1" read as an unknown letter
        {L"A" + twenty + L"0D1", "000000000000000000 0101011"},   // "D" is the value, "1" trails
        {L"A" + std::wstring(18, L'1') + L"0" + L"1" + L"S0", "111111111111111111 0100011"},
    };
    for (const Case& c : cases) {
        IntegrationOptions options = LoadedRecord();
        ApplyInitPreset(options, c.preset);
        EXPECT_EQ(c.expected, Describe(options)) << std::string(c.preset.begin(), c.preset.end());
    }
}
