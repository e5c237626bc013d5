// The temporary folder and the copy of the installer's portable settings file, in the prefix's
// real folders.

#include "settings/setup_source.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "registry_test_support.h"
#include "settings/registry_access.h"
#include "settings/temp_folder.h"

namespace {

// GetTempPathW's path ends with a backslash; the zeroed buffer leaves an empty string if the call
// fails.
std::wstring SystemTemp()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, buffer);
    return buffer;
}

class TemporaryFolder : public CleanSettingsTest {};

// A data folder (through the "AppData" path setting), an installer folder and a current folder,
// all made for the test and removed after it.
class SetupSource : public CleanSettingsTest {
protected:
    void SetUp() override
    {
        // Folders are made parent first, since CreateDirectoryW makes one level. The results go
        // unchecked, so a folder that already exists is reused.
        CleanSettingsTest::SetUp();
        root_ = SystemTemp() + L"KorvidSetupSourceTest";
        for (const std::wstring& folder : {root_, DataDir(), SfxDir(), InstallDir()}) CreateDirectoryW(folder.c_str(), nullptr);
        // The AppData path setting points the data folder at DataDir, where a user's own settings
        // file is looked for.
        RawSetString(HKEY_CURRENT_USER, std::wstring(kProductPath) + L"\\Paths", L"AppData", DataDir());
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        previousFolder_ = current;
        // The current folder becomes InstallDir, the copy's destination; the previous folder is
        // kept for TearDown to restore.
        SetCurrentDirectoryW(InstallDir().c_str());
        // sfxname names an installer inside SfxDir; the copy takes its source file from that
        // installer's folder.
        SetEnvironmentVariableW(L"sfxname", (SfxDir() + L"\\KorvidSetup.exe").c_str());
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"sfxname", nullptr);
        SetCurrentDirectoryW(previousFolder_.c_str());
        // Each folder loses only its settings file before RemoveDirectoryW, which fails while
        // other files remain. DeleteFileW ignores case, so it also removes the capitalised data
        // file one test writes.
        for (const std::wstring& folder : {DataDir(), SfxDir(), InstallDir()}) {
            DeleteFileW((folder + L"\\korvid.ini").c_str());
            RemoveDirectoryW(folder.c_str());
        }
        RemoveDirectoryW(root_.c_str());
        CleanSettingsTest::TearDown();
    }

    std::wstring DataDir() const { return root_ + L"\\data"; }
    std::wstring SfxDir() const { return root_ + L"\\sfx"; }
    std::wstring InstallDir() const { return root_ + L"\\install"; }
    std::wstring Installed() const { return InstallDir() + L"\\korvid.ini"; }

    std::wstring root_;
    std::wstring previousFolder_;
};

}  // namespace

TEST_F(TemporaryFolder, TheSettingIsExpandedAndUsedWhenItsFolderExists)
{
    wchar_t profile[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH), 0u);
    const std::wstring folder = std::wstring(profile) + L"\\KorvidTempTest";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    WriteStringUser(L"Paths", L"TempFolder", L"%USERPROFILE%\\KorvidTempTest");
    // The setting is expanded from the environment and given a trailing backslash; a value that
    // already ends in one is not doubled.
    EXPECT_EQ(folder + L"\\", GetTemporaryFolder());
    WriteStringUser(L"Paths", L"TempFolder", folder + L"\\");
    EXPECT_EQ(folder + L"\\", GetTemporaryFolder());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(TemporaryFolder, AMissingOrUnsetFolderGivesTheSystemOne)
{
    // With no setting, and with one naming a missing folder, the system temporary folder comes
    // back.
    EXPECT_EQ(SystemTemp(), GetTemporaryFolder());
    WriteStringUser(L"Paths", L"TempFolder", L"%USERPROFILE%\\NoSuchKorvidFolder");
    EXPECT_EQ(SystemTemp(), GetTemporaryFolder());
    EXPECT_EQ(SystemTemp(), SystemTemporaryFolder());
}

TEST_F(TemporaryFolder, InPortableModeTheSettingComesFromTheFile)
{
    WriteBytes(IniPath(), Utf16File(L"HKCU\\Paths\\TempFolder=\"%WINDIR%\"\r\n"));
    wchar_t windows[MAX_PATH] = {};
    GetEnvironmentVariableW(L"WINDIR", windows, MAX_PATH);
    EXPECT_EQ(std::wstring(windows) + L"\\", GetTemporaryFolder());
}

TEST_F(SetupSource, CopiesTheInstallersFileIntoTheCurrentFolder)
{
    WriteBytes(SfxDir() + L"\\korvid.ini", "from installer");
    EXPECT_TRUE(CopySetupSourceFiles());
    EXPECT_EQ("from installer", ReadBytes(Installed()));
    EXPECT_FALSE(CopySetupSourceFiles()) << "a second copy over the first";
}

// Whatever asked for a setting before the copy found the registry; from the copy on, the run keeps
// its settings in the file.
TEST_F(SetupSource, AStoreThatFoundNoFileServesTheCopiedOne)
{
    WriteBytes(SfxDir() + L"\\korvid.ini", "HKCU\\Setup\\Links\\Desktop=1\r\n");
    // Before the copy the store finds no file, and the registry holds no value, so the default 0
    // comes back.
    EXPECT_EQ(0u, ReadDwordUser(L"Setup\\Links", L"Desktop", 0));
    // The installation is the program's own folder, where the store looks for the file.
    std::wstring programFolder = IniPath();
    // FolderOf cuts the path down to its folder in place, and that folder becomes the current one,
    // so the copy lands where the store looks.
    FolderOf(programFolder);
    ASSERT_TRUE(SetCurrentDirectoryW(programFolder.c_str()));
    ASSERT_TRUE(CopySetupSourceFiles());

    // After the copy, the same store reads 1 from the eight-bit copied file, and the write below
    // goes to that file, not the registry.
    EXPECT_EQ(1u, ReadDwordUser(L"Setup\\Links", L"Desktop", 0));
    EXPECT_EQ(ERROR_SUCCESS, WriteDwordUser(L"Setup", L"ShellExt", 0));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kProductPath) + L"\\Setup"));
    FreshStore();  // saves as at exit
    // Dropping the first two bytes of Utf16File's result lets the entry be found in the middle of
    // the saved bytes.
    EXPECT_NE(std::string::npos, ReadBytes(IniPath()).find(Utf16File(L"HKCU\\Setup\\ShellExt=0").substr(2)));
}

TEST_F(SetupSource, NothingIsCopiedWhenTheUserHasAFileAlready)
{
    WriteBytes(SfxDir() + L"\\korvid.ini", "from installer");
    WriteBytes(DataDir() + L"\\Korvid.ini", "user's own");
    // A file in the data folder counts as the user's own: the call reports success but copies
    // nothing and leaves that file alone.
    EXPECT_TRUE(CopyFromSetupSource(L"korvid.ini"));
    EXPECT_FALSE(PathExists(Installed()));
    EXPECT_EQ("user's own", ReadBytes(DataDir() + L"\\korvid.ini"));
}

TEST_F(SetupSource, NothingIsCopiedWithoutTheInstallersName)
{
    WriteBytes(SfxDir() + L"\\korvid.ini", "from installer");
    SetEnvironmentVariableW(L"sfxname", nullptr);
    // An unset or empty installer name is no failure, yet nothing is copied.
    EXPECT_TRUE(CopyFromSetupSource(L"korvid.ini"));
    SetEnvironmentVariableW(L"sfxname", L"");
    EXPECT_TRUE(CopyFromSetupSource(L"korvid.ini"));
    EXPECT_FALSE(PathExists(Installed()));
}

TEST_F(SetupSource, AMissingSourceFileIsReported)
{
    EXPECT_FALSE(CopyFromSetupSource(L"korvid.ini"));
    EXPECT_FALSE(PathExists(Installed()));
}

TEST_F(SetupSource, AFileInTheCurrentFolderIsNeverOverwritten)
{
    WriteBytes(SfxDir() + L"\\korvid.ini", "from installer");
    WriteBytes(Installed(), "already here");
    // An existing file in the current folder is kept, and the call still reports success.
    EXPECT_TRUE(CopyFromSetupSource(L"korvid.ini"));
    EXPECT_EQ("already here", ReadBytes(Installed()));
}
