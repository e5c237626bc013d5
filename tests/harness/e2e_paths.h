#pragma once
// Files and folders the end-to-end runs leave or take away, checked with Win32 directly: either in
// plain form, or in extended-length form, which takes a path exactly as it stands (in plain form
// "Korvid " would be read as "Korvid").

#include <windows.h>

#include <string>

namespace harness {

// The full path in extended-length form ("\\?\C:\...").
std::wstring ExtendedPath(const std::wstring& fullPath);
// True when the file or folder is there, the path read in plain form.
bool PathExists(const std::wstring& path);
// True when the file or folder is there, the full path taken exactly as it stands.
bool ExistsExactly(const std::wstring& fullPath);
// Waits until the file or folder (taken exactly as it stands) is gone; false when it is still there
// after the time given.
bool WaitUntilGone(const std::wstring& fullPath, DWORD timeoutMilliseconds);

}  // namespace harness
