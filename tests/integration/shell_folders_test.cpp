// Shell folder paths for folders the shell has no path for. Where the shortcuts land in the real
// folders is held by the shortcut tests.

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "integration/shell_folders.h"

namespace {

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
