// Saving replaces the settings file only with a completely written one, which keeps the old file's
// attributes; whatever goes wrong on the way, the previous file stays as it was and Save reports
// false. A file held open by another program is written in place when it cannot be replaced.

#include "settings/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/file_ops.h"
#include "registry_test_support.h"
#include "settings/registry_access.h"
#include "util/unique_resource.h"

namespace {

class IniSave : public CleanSettingsTest {
protected:
    void SetUp() override
    {
        CleanSettingsTest::SetUp();
        original_ = Utf16File(L"HKCU\\Setup\\Links\\Desktop=\"0\"\r\n");
        WriteBytes(IniPath(), original_);
        WriteStringUser(L"Setup\\Links", L"Desktop", L"1");
    }

    std::wstring TempPath() const { return IniPath() + L".tmp"; }

    std::string original_;
};

}  // namespace

TEST_F(IniSave, ASuccessfulSaveLeavesNoTemporaryFile)
{
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(Utf16File(L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n"
                        L"HKCU\\Setup\\Links\\Desktop=\"1\"\r\n"),
              ReadBytes(IniPath()));
    EXPECT_FALSE(PathExists(TempPath()));
}

TEST_F(IniSave, ABlockedTemporaryNameKeepsTheOldFile)
{
    ASSERT_TRUE(CreateDirectoryW(TempPath().c_str(), nullptr));
    EXPECT_FALSE(GetSettingsStore().Save());
    EXPECT_EQ(original_, ReadBytes(IniPath()));
    EXPECT_TRUE(IsFolderAttr(GetAttributes(TempPath())));
    // The settings are still in memory; once the way is free they are saved.
    RemoveDirectoryW(TempPath().c_str());
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_NE(original_, ReadBytes(IniPath()));
}

// The archiver may hold the file open without letting others replace it; what it lets others do
// decides whether the settings can be written at all.
TEST_F(IniSave, AFileHeldOpenIsWrittenInPlaceWhereTheHolderAllowsIt)
{
    const std::string saved = Utf16File(L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n"
                                        L"HKCU\\Setup\\Links\\Desktop=\"1\"\r\n");
    // Longer than the new text, so that a rewrite must cut off the old file's end.
    original_ = Utf16File(L"HKCU\\Setup\\Links\\Desktop=\"0\"\r\nHKCU\\Setup\\Links\\Padding=\"" + std::wstring(200, L'p') +
                          L"\"\r\n");
    WriteBytes(IniPath(), original_);
    FreshStore();
    WriteStringUser(L"Setup\\Links", L"Desktop", L"1");
    DeleteValue(HKEY_CURRENT_USER, L"Setup\\Links", L"Padding");
    {
        UniqueFileHandle held(CreateFileW(IniPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        EXPECT_TRUE(GetSettingsStore().Save());
    }
    EXPECT_EQ(saved, ReadBytes(IniPath()));
    EXPECT_FALSE(PathExists(TempPath()));

    // A holder that lets nobody write: nothing can be saved, and the file stays as it was.
    {
        UniqueFileHandle held(CreateFileW(IniPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr));
        ASSERT_TRUE(held.valid());
        WriteStringUser(L"Setup\\Links", L"Desktop", L"2");
        EXPECT_FALSE(GetSettingsStore().Save());
    }
    EXPECT_EQ(saved, ReadBytes(IniPath()));
    EXPECT_FALSE(PathExists(TempPath()));
}

TEST_F(IniSave, TheFileKeepsItsAttributes)
{
    ASSERT_TRUE(SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_TRUE(GetSettingsStore().Save());
    const DWORD attributes = GetFileAttributesW(IniPath().c_str());
    SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
              attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(original_, ReadBytes(IniPath()));
    EXPECT_FALSE(PathExists(TempPath()));
}

TEST_F(IniSave, AFileGoneMeanwhileIsWrittenAnew)
{
    ASSERT_TRUE(DeleteFileW(IniPath().c_str()));
    EXPECT_TRUE(GetSettingsStore().Save());
    EXPECT_EQ(Utf16File(L"Global\\AppData=1\r\nGlobal\\Integration=1\r\nGlobal\\SaveSettings=1\r\n"
                        L"HKCU\\Setup\\Links\\Desktop=\"1\"\r\n"),
              ReadBytes(IniPath()));
    EXPECT_FALSE(PathExists(TempPath()));
}

TEST_F(IniSave, AReadOnlyFileIsNotReplaced)
{
    ASSERT_TRUE(SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(GetSettingsStore().Save());
    SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(original_, ReadBytes(IniPath()));
    EXPECT_FALSE(PathExists(TempPath()));
}
