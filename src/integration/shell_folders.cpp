/*
 * Asks the shell for a special folder's current path through a MAX_PATH buffer, copying it out
 * only on success and otherwise handing back the placeholder.
 */
#include "integration/shell_folders.h"

#include <windows.h>
#include <shlobj.h>

bool GetShellFolderPath(int csidl, std::wstring& path)
{
    wchar_t buffer[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        path = buffer;
        return true;
    }
    path = L"unknown_folder";
    return false;
}

bool GetDesktopFolderPath(std::wstring& path)
{
    return GetShellFolderPath(CSIDL_DESKTOPDIRECTORY, path);
}
