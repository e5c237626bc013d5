/*
 * Finds the folder for temporary files, falling back in steps from the user's setting to the
 * system's folder to a fixed path.
 */
#include "settings/temp_folder.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "settings/registry_access.h"
#include "util/environment.h"

namespace {

// Room for the longest classic path and its terminator.
const DWORD kTempPathCapacity = 261;

}  // namespace

std::wstring SystemTemporaryFolder()
{
    wchar_t buffer[kTempPathCapacity] = {};
    DWORD length = GetTempPathW(kTempPathCapacity, buffer);
    // GetTempPathW returns the size it needs when the buffer is too small, so a length above the
    // capacity means the path did not fit, as 0 means the call failed.
    if (length == 0 || length > kTempPathCapacity || buffer[0] == 0) return L"\\kbxtemp\\";
    return buffer;
}

std::wstring GetTemporaryFolder()
{
    std::wstring folder;
    ReadStringValueUser(L"Paths", L"TempFolder", folder, L"");
    ExpandEnvironmentReferences(folder);
    if (folder.empty() || GetAttributes(folder) == kInvalidAttributes) folder = SystemTemporaryFolder();
    EnsureTrailingBackslash(folder);
    return folder;
}
