#pragma once
// Paths of the shell's special folders.

#include <string>

// The folder's current path. When the system has no such folder, false and the path
// "unknown_folder", so that callers ignoring the result build paths below a folder of that name.
bool GetShellFolderPath(int csidl, std::wstring& path);

// The user's desktop folder, as GetShellFolderPath.
bool GetDesktopFolderPath(std::wstring& path);
