/*
 * Checks that ReadRegistryText returns a stored text whole, whatever byte count it was written
 * with, and that a value that is too long or missing leaves the output untouched. SetRaw writes
 * raw bytes under a scratch key in the current user's hive. The fixture's TearDown removes the
 * whole test tree, so every test starts from nothing.
 */
#include "util/registry_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "util/unique_resource.h"

namespace {

const wchar_t kKey[] = L"Software\\KorvidTest\\RegistryText";

// Stores exactly bytes bytes of text, so a value can end partway through a character or lack its
// terminator; bytes must not exceed the string's size plus its terminator.
void SetRaw(const wchar_t* name, DWORD type, const std::wstring& text, DWORD bytes)
{
    UniqueHkey key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes));
}

class RegistryText : public testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KorvidTest"); }
};

}  // namespace

// Other programs write texts with a byte count of their own choosing, odd ones included.
TEST_F(RegistryText, ValuesOfAnyByteCountAreReadWhole)
{
    const std::wstring folder = L"C:\\Users\\Data";
    // The text has thirteen characters plus a terminator, so 14 * 2 = 28 bytes, and the cases
    // below store 28, 27, 26 and 25 bytes.
    const DWORD full = static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t));
    struct Case {
        DWORD type;
        DWORD bytes;
        std::wstring expected;
    };
    const Case cases[] = {
        {REG_SZ, full, folder},
        {REG_SZ, full - 1, folder},       // the terminator's first byte only
        {REG_EXPAND_SZ, full - 2, folder},  // no terminator
        {REG_SZ, full - 3, folder},       // the last character's low byte only
        {REG_BINARY, 1, L"C"},
    };
    for (const Case& c : cases) {
        SetRaw(L"AppData", c.type, folder, c.bytes);
        std::wstring out = L"unchanged";
        EXPECT_TRUE(ReadRegistryText(HKEY_CURRENT_USER, kKey, L"AppData", 65536, out)) << c.bytes;
        EXPECT_EQ(c.expected, out) << c.bytes;
    }
}

TEST_F(RegistryText, ALongerValueThanAllowedOrAMissingOneLeavesTheOutputAlone)
{
    // 25 bytes is the twelve characters plus one byte of the terminator.
    SetRaw(L"LanguageFolder", REG_SZ, L"C:\\Languages", 25);
    std::wstring out = L"unchanged";
    EXPECT_FALSE(ReadRegistryText(HKEY_CURRENT_USER, kKey, L"LanguageFolder", 5, out));
    EXPECT_FALSE(ReadRegistryText(HKEY_CURRENT_USER, kKey, L"Missing", 65536, out));
    EXPECT_FALSE(ReadRegistryText(HKEY_CURRENT_USER, L"Software\\KorvidTest\\Missing", L"LanguageFolder", 65536, out));
    EXPECT_EQ(L"unchanged", out);
    EXPECT_TRUE(ReadRegistryText(HKEY_CURRENT_USER, kKey, L"LanguageFolder", 65536, out));
    EXPECT_EQ(L"C:\\Languages", out);
}
