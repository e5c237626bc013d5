// A long-running session rewrites and deletes settings many times over; every setting it did not
// delete keeps its latest value, in memory and in the saved file.

#include "settings/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "registry_test_support.h"
#include "settings/registry_access.h"

namespace {

class IniRewrite : public CleanSettingsTest {};

const int kValues = 300;

std::wstring NameOf(int i)
{
    wchar_t name[16];
    std::swprintf(name, 16, L"Value%03d", i);
    return name;
}

std::wstring LongText(int round) { return std::wstring(200, static_cast<wchar_t>(L'a' + round % 26)) + std::to_wstring(round); }

}  // namespace

TEST_F(IniRewrite, ManyRewritesAndDeletionsKeepTheLatestValues)
{
    std::wstring lines;
    for (int i = kValues - 1; i >= 0; --i) lines += L"HKCU\\Setup\\Many\\" + NameOf(i) + L"=\"initial\"\r\n";
    lines += L"HKCU\\Setup\\Dup=\"first\"\r\nHKCU\\Setup\\Kept=bin:0A0B\r\nHKCU\\Setup\\Dup=\"second\"\r\n";
    WriteBytes(IniPath(), Utf16File(lines));

    std::wstring latest[kValues];
    for (std::wstring& value : latest) value = L"initial";
    // Far more replaced text than the file held at first.
    for (int round = 0; round < 2000; ++round) {
        int i = (round * 7) % kValues;
        latest[i] = LongText(round);
        ASSERT_EQ(ERROR_SUCCESS, WriteStringUser(L"Setup\\Many", NameOf(i), latest[i]));
    }
    // Then most of the entries go, and some come back.
    for (int i = 0; i < kValues; ++i) {
        if (i % 3 != 0) DeleteValue(HKEY_CURRENT_USER, L"Setup\\Many", NameOf(i));
        if (i % 3 == 2) latest[i] = L"<default>";
    }
    for (int i = 1; i < kValues; i += 3) {
        latest[i] = L"again";
        ASSERT_EQ(ERROR_SUCCESS, WriteStringUser(L"Setup\\Many", NameOf(i), latest[i]));
    }

    std::wstring expected = L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n"
                            L"HKCU\\Setup\\Dup=\"first\"\r\nHKCU\\Setup\\Dup=\"second\"\r\n"
                            L"HKCU\\Setup\\Kept=bin:0A0B\r\n";
    for (int i = 0; i < kValues; ++i) {
        std::wstring read;
        ReadStringValueUser(L"Setup\\Many", NameOf(i), read, L"<default>");
        EXPECT_EQ(latest[i], read) << i;
        if (i % 3 != 2) expected += L"HKCU\\Setup\\Many\\" + NameOf(i) + L"=\"" + latest[i] + L"\"\r\n";
    }
    std::wstring first;
    ReadStringValueUser(L"Setup", L"Dup", first, L"<default>");
    EXPECT_EQ(L"first", first);
    EXPECT_TRUE(GetSettingsStore().Save());
    std::string saved = ReadBytes(IniPath());
    EXPECT_TRUE(saved == Utf16File(expected)) << saved.size();
}

// Saves sort by name whatever order the file and later writes left the entries in; entries of one
// name keep their order.
TEST_F(IniRewrite, SavedLinesAreSortedWithTwinsInFileOrder)
{
    struct Case {
        const wchar_t* file;
        const wchar_t* added;  // a value name written under "Setup" before the save
        const wchar_t* saved;
    } cases[] = {
        {L"HKCU\\Setup\\B=1\r\nHKCU\\Setup\\D=1\r\nHKCU\\Setup\\F=1\r\n", L"C",
         L"HKCU\\Setup\\B=1\r\nHKCU\\Setup\\C=\"new\"\r\nHKCU\\Setup\\D=1\r\nHKCU\\Setup\\F=1\r\n"},
        {L"HKCU\\Setup\\B=first\r\nHKCU\\Setup\\A=1\r\nHKCU\\Setup\\B=second\r\n", L"AA",
         L"HKCU\\Setup\\A=1\r\nHKCU\\Setup\\AA=\"new\"\r\nHKCU\\Setup\\B=first\r\nHKCU\\Setup\\B=second\r\n"},
        {L"HKCU\\Setup\\C=1\r\nHKCU\\Setup\\C=2\r\nHKCU\\Setup\\B=1\r\nHKCU\\Setup\\A=1\r\n", L"D",
         L"HKCU\\Setup\\A=1\r\nHKCU\\Setup\\B=1\r\nHKCU\\Setup\\C=1\r\nHKCU\\Setup\\C=2\r\nHKCU\\Setup\\D=\"new\"\r\n"},
    };
    for (const Case& c : cases) {
        FreshStore();  // the store of the previous case saves as it goes
        WriteBytes(IniPath(), Utf16File(c.file));
        ASSERT_EQ(ERROR_SUCCESS, WriteStringUser(L"Setup", c.added, L"new"));
        EXPECT_TRUE(GetSettingsStore().Save());
        EXPECT_EQ(Utf16File(std::wstring(L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n") +
                            c.saved),
                  ReadBytes(IniPath()))
            << c.added;
    }
}

// A hand-edited file may name one value several times; deleting the value takes every line of it,
// and nothing of another name.
TEST_F(IniRewrite, DeletingAValueNamedTwiceRemovesEveryLineOfIt)
{
    WriteBytes(IniPath(), Utf16File(L"HKCU\\Setup\\Dup=\"first\"\r\nHKCU\\Setup\\Dupe=\"other\"\r\n"
                                    L"HKCU\\Setup\\Dup=\"second\"\r\nHKCU\\Setup\\A=1\r\nHKCU\\Setup\\Dup=3\r\n"));
    DeleteValue(HKEY_CURRENT_USER, L"Setup", L"Dup");
    std::wstring read;
    ReadStringValueUser(L"Setup", L"Dup", read, L"<default>");
    EXPECT_EQ(L"<default>", read);
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(Utf16File(L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n"
                        L"HKCU\\Setup\\A=1\r\nHKCU\\Setup\\Dupe=\"other\"\r\n"),
              ReadBytes(IniPath()));

    // Written again, the value has one line.
    ASSERT_EQ(ERROR_SUCCESS, WriteStringUser(L"Setup", L"Dup", L"new"));
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(Utf16File(L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n"
                        L"HKCU\\Setup\\A=1\r\nHKCU\\Setup\\Dup=\"new\"\r\nHKCU\\Setup\\Dupe=\"other\"\r\n"),
              ReadBytes(IniPath()));
}
