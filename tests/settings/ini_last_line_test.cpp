// A settings file whose last line has no line break (written by hand, or by another program) is
// read and saved whole, in UTF-16 and in 8-bit text.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/test_files.h"
#include "registry_test_support.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"

namespace {

class IniLastLine : public CleanSettingsTest {};

std::wstring SavedText(const std::string& bytes)
{
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

TEST_F(IniLastLine, ALastLineWithoutALineBreakIsReadAndSavedWhole)
{
    struct Case {
        const char* label;
        std::string file;
    } cases[] = {
        {"UTF-16", Utf16File(L"Global\\Integration=1\r\nHKCU\\Setup\\Links\\Desktop=\"on the last line\"")},
        {"UTF-16, a number", Utf16File(L"HKCU\\Setup\\Links\\Desktop=\"on the last line\"\r\nHKCU\\Setup\\Count=4096")},
        {"8-bit", "Global\\Integration=1\r\nHKCU\\Setup\\Links\\Desktop=\"on the last line\""},
        {"8-bit, a number", "HKCU\\Setup\\Links\\Desktop=\"on the last line\"\r\nHKCU\\Setup\\Count=4096"},
        {"8-bit, one line", "HKCU\\Setup\\Links\\Desktop=\"on the last line\""},
    };
    for (const Case& c : cases) {
        // The store of the case before saves as it goes: before the new file is written.
        FreshStore();
        WriteBytes(IniPath(), c.file);
        std::wstring desktop;
        ReadStringValue(HKEY_CURRENT_USER, L"Setup\\Links", L"Desktop", desktop, L"<default>");
        EXPECT_EQ(L"on the last line", desktop) << c.label;
        const bool withCount = c.file.find("Count") != std::string::npos ||
                               c.file.find(std::string("C\0o\0u\0n\0t", 9)) != std::string::npos;
        if (withCount) {
            EXPECT_EQ(4096u, ReadDwordUser(L"Setup", L"Count", 0)) << c.label;
        }

        ASSERT_TRUE(GetSettingsStore().Save()) << c.label;
        const std::wstring saved = SavedText(ReadBytes(IniPath()));
        EXPECT_NE(std::wstring::npos, saved.find(L"HKCU\\Setup\\Links\\Desktop=\"on the last line\"\r\n")) << c.label;
        if (withCount) {
            EXPECT_NE(std::wstring::npos, saved.find(L"HKCU\\Setup\\Count=4096\r\n")) << c.label << "\n" << harness::AsciiBytes(saved);
        }
    }
}

}  // namespace
