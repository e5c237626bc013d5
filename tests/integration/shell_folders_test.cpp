// Shell folder paths as the prefix's shell reports them.

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "integration/shell_folders.h"

namespace {

TEST(ShellFolders, DesktopIsAnExistingFolder)
{
    std::wstring path;
    ASSERT_TRUE(GetDesktopFolderPath(path));
    DWORD attributes = GetFileAttributesW(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path.size();
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    std::wstring same;
    EXPECT_TRUE(GetShellFolderPath(CSIDL_DESKTOPDIRECTORY, same));
    EXPECT_EQ(same, path);
}

TEST(ShellFolders, ProgramsFoldersAreFound)
{
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY}) {
        std::wstring path;
        EXPECT_TRUE(GetShellFolderPath(csidl, path)) << csidl;
        EXPECT_NE(path, L"unknown_folder") << csidl;
    }
}

TEST(ShellFolders, FolderWithoutAPathGivesTheFallbackText)
{
    // The control panel is a virtual folder; 0xFF names no folder at all.
    for (int csidl : {CSIDL_CONTROLS, 0xFF}) {
        std::wstring path = L"previous";
        EXPECT_FALSE(GetShellFolderPath(csidl, path)) << csidl;
        EXPECT_EQ(path, L"unknown_folder") << csidl;
    }
}

}  // namespace
