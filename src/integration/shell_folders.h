#pragma once
// Paths of the shell's special folders.

#include <string>

// The folder's current path. When the system has no such folder (or its path does not exist), false
// and the placeholder "unknown_folder", which names no real folder: a path built from it would lie
// below the current folder, so callers must act on the result.
bool GetShellFolderPath(int csidl, std::wstring& path);

// The user's desktop folder, as GetShellFolderPath.
bool GetDesktopFolderPath(std::wstring& path);
