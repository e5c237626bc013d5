/*
 * Checks whether files and folders exist for the end-to-end tests, using plain paths or
 * extended-length paths built by adding the "\\?\" prefix to a full path, so a name ending in a
 * space or dot is looked up as written.
 */
#include "harness/e2e_paths.h"

namespace harness {

std::wstring ExtendedPath(const std::wstring& fullPath) { return L"\\\\?\\" + fullPath; }

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ExistsExactly(const std::wstring& fullPath)
{
    return GetFileAttributesW(ExtendedPath(fullPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WaitUntilGone(const std::wstring& fullPath, DWORD timeoutMilliseconds)
{
    // Polls every 100 ms until the path is gone or the time runs out; a path already gone returns
    // true without sleeping.
    ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    while (ExistsExactly(fullPath)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(100);
    }
    return true;
}

}  // namespace harness
