/*
 * Tests how a language file or module path is sent into the folder named by the LanguageFolder
 * value under HKEY_CURRENT_USER\Software\Korvid\General. ResolveLanguagePath leaves every path as
 * given, even when the folder and its files exist. ResolveLanguagePathWithMarker with "LngFolder1"
 * switches the folder on: a path is then replaced by the folder joined with the path's name part
 * whenever that file exists there, and otherwise kept. Each test writes the value and its files
 * into a scratch folder, and TearDown removes the value, the key and the environment variable, so
 * no test sees another's setting.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "loc/language_folder.h"
#include "loc_test_files.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kGeneralKey[] = L"Software\\Korvid\\General";

// A "LanguageFolder" value in the prefix's registry for the length of one test.
class LanguageFolderTest : public testing::Test {
protected:
    void TearDown() override
    {
        UniqueHkey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kGeneralKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS) {
            RegDeleteValueW(key.get(), L"LanguageFolder");
        }
        // Results are ignored: a test may never have created the key or the value.
        RegDeleteKeyW(HKEY_CURRENT_USER, kGeneralKey);
        SetEnvironmentVariableW(L"LOCTEST_LANGUAGES", nullptr);
    }

    // The byte count includes the terminating zero, for example 4 characters give (4 + 1) * 2 = 10
    // bytes; REG_EXPAND_SZ is passed only where expansion of %...% references is under test.
    static void SetFolderValue(const std::wstring& folder, DWORD type = REG_SZ)
    {
        UniqueHkey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kGeneralKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), L"LanguageFolder", 0, type, reinterpret_cast<const BYTE*>(folder.c_str()),
                                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    // The switched-on form, with the marker that turns the folder setting on.
    static std::wstring On(const std::wstring& defaultPath)
    {
        return ResolveLanguagePathWithMarker("LngFolder1", defaultPath);
    }

    ScratchFolder languages_;
};

TEST_F(LanguageFolderTest, ProductBuildIgnoresTheSetting)
{
    ASSERT_TRUE(WriteBytes(languages_.File(L"uninstall.lng"), "x"));
    ASSERT_TRUE(WriteBytes(languages_.File(L"kbxlng.dll"), "x"));
    SetFolderValue(languages_.path());
    EXPECT_EQ(ResolveLanguagePath(L"uninstall.lng"), L"uninstall.lng");
    EXPECT_EQ(ResolveLanguagePath(L"C:\\Program Files\\Korvid\\kbxlng.dll"), L"C:\\Program Files\\Korvid\\kbxlng.dll");
}

TEST_F(LanguageFolderTest, SwitchedOnDecidesPerFile)
{
    ASSERT_TRUE(WriteBytes(languages_.File(L"kbxlng.dll"), "x"));
    SetFolderValue(languages_.path());
    EXPECT_EQ(On(L"C:\\Program Files\\Korvid\\kbxlng.dll"), languages_.File(L"kbxlng.dll"));
    // uninstall.lng is absent from the folder, so this default stays as given while kbxlng.dll in
    // the same folder is redirected.
    EXPECT_EQ(On(L"uninstall.lng"), L"uninstall.lng");
}

TEST_F(LanguageFolderTest, SwitchedOnTakesTheNamePartOfAnyDefault)
{
    ASSERT_TRUE(WriteBytes(languages_.File(L"uninstall.lng"), "x"));
    // The trailing backslash on the setting must not double the separator in the result.
    SetFolderValue(languages_.path() + L"\\");
    EXPECT_EQ(On(L"uninstall.lng"), languages_.File(L"uninstall.lng"));
    // A drive-relative default and one with forward slashes both give just the name after the
    // drive colon or the last separator.
    EXPECT_EQ(On(L"C:uninstall.lng"), languages_.File(L"uninstall.lng"));
    EXPECT_EQ(On(L"D:/lang/uninstall.lng"), languages_.File(L"uninstall.lng"));
}

TEST_F(LanguageFolderTest, SwitchedOnExpandsEnvironmentReferences)
{
    ASSERT_TRUE(WriteBytes(languages_.File(L"uninstall.lng"), "x"));
    SetEnvironmentVariableW(L"LOCTEST_LANGUAGES", languages_.path().c_str());
    SetFolderValue(L"%LOCTEST_LANGUAGES%", REG_EXPAND_SZ);
    EXPECT_EQ(On(L"uninstall.lng"), languages_.File(L"uninstall.lng"));
}

TEST_F(LanguageFolderTest, SwitchedOnWithoutSettingKeepsTheDefault)
{
    EXPECT_EQ(On(L"uninstall.lng"), L"uninstall.lng");
    // An empty value counts as no setting.
    SetFolderValue(L"");
    EXPECT_EQ(On(L"uninstall.lng"), L"uninstall.lng");
}

}  // namespace
