/*
 * Loads a named library by its full path in the system folder.
 */
#include "fs/system_library.h"

#include "fs/path.h"

HMODULE LoadSystemLibrary(const std::wstring& name)
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW(JoinPath(folder, name).c_str());
}
