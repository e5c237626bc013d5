#include "fs/folder_tree.h"

#include <windows.h>

#include <vector>

#include "fs/file_ops.h"
#include "fs/held_entries.h"
#include "fs/path.h"
#include "fs/second_attempt.h"

namespace {

bool FullPathOf(const std::wstring& path, std::wstring& out)
{
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return false;
    std::vector<wchar_t> buffer(needed);
    DWORD length = GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) return false;
    out.assign(buffer.data(), length);
    return true;
}

// A folder, and not a reparse point: a junction or link is never followed.
bool IsRealFolder(uint32_t attributes) { return IsFolderAttr(attributes) && !IsReparseAttr(attributes); }

}  // namespace

DWORD DeleteFolderTree(const std::wstring& path)
{
    if (!IsRealFolder(GetAttributes(path))) return ERROR_DIRECTORY;
    // Such a path names another folder, or a device, in the full form the root test needs.
    if (PlainFormNamesAnother(path) || PlainFormNamesDevice(path)) return ERROR_DIRECTORY;
    std::wstring full;
    if (!FullPathOf(path, full) || IsVolumeRoot(full)) return ERROR_DIRECTORY;
    // Extended-length and device forms keep "." and ".." as they are, so their root test above
    // proves nothing.
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return ERROR_DIRECTORY;
    while (!full.empty() && IsSeparator(full.back())) full.pop_back();
    // The folder is taken through its parent's handle, so that it is the folder itself, and not
    // what a link in its place leads to, that is emptied.
    HeldEntry parent;
    HeldEntry folder;
    const DWORD error = HoldAtPath(full, parent, folder);
    if (error != ERROR_SUCCESS) return error;
    if (!folder.IsRealFolder()) return ERROR_DIRECTORY;
    return DeleteHeldTree(folder) ? static_cast<DWORD>(ERROR_SUCCESS) : ERROR_DIR_NOT_EMPTY;
}
