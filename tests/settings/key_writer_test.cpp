// Several values of one key written through one handle: the same values, types and file entries as
// when each is written on its own.

#include "settings/key_writer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "registry_test_support.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"

namespace {

class KeyWriterTest : public CleanSettingsTest {};

// This is the full path of the record key under the product key, used by the raw registry reads,
// which bypass the store.
const std::wstring kRecordPath = std::wstring(kProductPath) + L"\\Setup\\.kvtest";

// Four values are written through one writer; the default root lets the portable test call it with
// no argument.
void WriteRecord(HKEY root = HKEY_CURRENT_USER)
{
    KeyWriter record(root, L"Setup\\.kvtest");
    EXPECT_EQ(ERROR_SUCCESS, record.WriteDword(L"Exist", 1));
    EXPECT_EQ(ERROR_SUCCESS, record.WriteString(L"Type", L"PackTool.zip"));
    // TypeKind holds the number REG_EXPAND_SZ as a DWORD, so it is read back as bytes {2,0,0,0}
    // and saved in the file as "=2".
    EXPECT_EQ(ERROR_SUCCESS, record.WriteDword(L"TypeKind", REG_EXPAND_SZ));
    // An empty string still makes a value: a lone terminator, two zero bytes, in the registry and
    // "" in the file.
    EXPECT_EQ(ERROR_SUCCESS, record.WriteString(L"ShellNew", L""));
}

}  // namespace

TEST_F(KeyWriterTest, ValuesLandInTheProductKeyWithTheirTypes)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        SCOPED_TRACE(root == HKEY_CURRENT_USER ? "user" : "machine");
        WriteRecord(root);
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(RawValue(root, kRecordPath, L"Exist", type, data));
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
        // A DWORD is stored little-endian, so 1 is 01 00 00 00.
        EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), data);
        ASSERT_TRUE(RawValue(root, kRecordPath, L"Type", type, data));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        // The size includes the terminator: 12 characters plus 1 makes 13 wide characters, or 26
        // bytes.
        EXPECT_EQ((std::wstring(L"PackTool.zip") + L'\0').size() * sizeof(wchar_t), data.size());
        EXPECT_EQ(L"PackTool.zip", RawString(root, kRecordPath, L"Type"));
        ASSERT_TRUE(RawValue(root, kRecordPath, L"TypeKind", type, data));
        EXPECT_EQ((std::vector<BYTE>{REG_EXPAND_SZ, 0, 0, 0}), data);
        ASSERT_TRUE(RawValue(root, kRecordPath, L"ShellNew", type, data));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        EXPECT_EQ((std::vector<BYTE>{0, 0}), data);
        // The product key is deleted before the next root is checked.
        RawDeleteTree(root, kProductPath);
    }
}

TEST_F(KeyWriterTest, APortableFileTakesTheValuesEvenWithIntegrationOff)
{
    for (const wchar_t* integration : {L"1", L"0"}) {
        // The store of the last round saves as it goes: before the new file is written.
        FreshStore();
        WriteBytes(IniPath(), Utf16File(std::wstring(L"Global\\Integration=") + integration + L"\r\n"));
        WriteRecord();
        // While the file exists, no product key appears, whatever Integration says.
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductPath)) << integration;
        // The default 7 tells a missing value apart from the written 1.
        EXPECT_EQ(1u, ReadDwordUser(L"Setup\\.kvtest", L"Exist", 7)) << integration;
        EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), ReadDwordUser(L"Setup\\.kvtest", L"TypeKind", 7));
        EXPECT_TRUE(GetSettingsStore().Save());
        const std::string bytes = ReadBytes(IniPath());
        // The file must hold at least the 2-byte byte-order mark.
        ASSERT_GE(bytes.size(), 2u);
        // The mark is skipped and the rest is read as UTF-16 code units; an odd trailing byte is
        // dropped by the division.
        std::wstring saved((bytes.size() - 2) / sizeof(wchar_t), L'\0');
        if (!saved.empty()) memcpy(&saved[0], bytes.data() + 2, saved.size() * sizeof(wchar_t));
        // Lines are searched for rather than compared whole, since the saved file also holds the
        // Global lines.
        for (const wchar_t* line :
             {L"HKCU\\Setup\\.kvtest\\Exist=1\r\n", L"HKCU\\Setup\\.kvtest\\Type=\"PackTool.zip\"\r\n",
              L"HKCU\\Setup\\.kvtest\\TypeKind=2\r\n", L"HKCU\\Setup\\.kvtest\\ShellNew=\"\"\r\n"}) {
            EXPECT_NE(std::wstring::npos, saved.find(line)) << integration << " " << line;
        }
    }
}
