/*
 * Lists the folders the uninstall runs leave for their deletion scripts in the Temp folder of the
 * system's Windows folder, or entries of the same name pattern in any other folder.
 */
#include "harness/uninstall_scripts.h"

#include <windows.h>

#include "util/unique_resource.h"

namespace harness {

std::wstring UninstallScriptsFolder()
{
    wchar_t windows[MAX_PATH + 1] = {};
    UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    // A failure (0) or a path longer than the buffer yields only "\Temp".
    return std::wstring(windows, length <= MAX_PATH ? length : 0) + L"\\Temp";
}

std::vector<std::wstring> UninstallScripts() { return UninstallScriptsIn(UninstallScriptsFolder()); }

std::vector<std::wstring> UninstallScriptsIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW((folder + L"\\Kbx$Uninstall*").c_str(), &data));
    // The wildcard matches files as well as folders; when nothing matches the handle is invalid
    // and the list stays empty.
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &data) != FALSE)
        names.push_back(data.cFileName);
    return names;
}

}  // namespace harness
