#include "fs/folder_tree.h"

#include <windows.h>

#include <vector>

#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/link_removal.h"
#include "fs/path.h"
#include "fs/second_attempt.h"
#include "util/unique_resource.h"

namespace {

const uint32_t kAttributesToClear = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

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

// A folder being emptied: held open so that it cannot be renamed, deleted or replaced by a link
// while its entries are deleted by path, and its entries as they were found.
struct OpenFolder {
    std::wstring path;
    UniqueFileHandle handle;
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

// Opens the folder itself (a link as the link, never what it leads to), without letting others
// delete or rename it, and takes its entries. False unless it is a real folder both by its handle
// and by its path.
bool OpenRealFolder(const std::wstring& path, OpenFolder& folder)
{
    HANDLE handle = CallWithSecondAttempt(
        path,
        [](const std::wstring& p) {
            return CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        },
        [](HANDLE h) { return h == INVALID_HANDLE_VALUE; });
    folder.handle.reset(handle);
    if (!folder.handle) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(folder.handle.get(), &information) || !IsRealFolder(information.dwFileAttributes))
        return false;
    // Asked again by path now that the folder is held: a system that opens what a link leads to
    // still shows the link here.
    if (!IsRealFolder(GetAttributes(path))) return false;
    folder.path = path;
    FolderScan scan;
    scan.SetPattern(JoinPath(path, L"*"));
    FoundEntry entry;
    while (scan.Next(entry)) folder.entries.push_back(entry);
    return true;
}

void RemoveFile(const FoundEntry& entry)
{
    if (DeleteFileEntry(entry.name)) return;
    if ((entry.attributes & kAttributesToClear) != 0 && ClearAttributes(entry.name)) DeleteFileEntry(entry.name);
}

void RemoveEmptiedFolder(const std::wstring& path)
{
    if (RemoveEmptyFolder(path)) return;
    uint32_t attributes = GetAttributes(path);
    if (IsRealFolder(attributes) && (attributes & kAttributesToClear) != 0 && ClearAttributes(path))
        RemoveEmptyFolder(path);
}

// Depth first without recursion: a tree may be deeper than the stack would allow.
void DeleteRealFolderTree(const std::wstring& path)
{
    std::vector<OpenFolder> open(1);
    if (!OpenRealFolder(path, open.back())) return;
    while (!open.empty()) {
        OpenFolder& folder = open.back();
        if (folder.next == folder.entries.size()) {
            const std::wstring emptied = folder.path;
            open.pop_back();  // closes the handle, which would keep the folder from going
            RemoveEmptiedFolder(emptied);
            continue;
        }
        const FoundEntry entry = folder.entries[folder.next++];
        if (entry.isReparsePoint) {
            DeleteLinkItself(entry.name);
        } else if (entry.isFolder) {
            OpenFolder inner;
            // A folder that turned into a link since it was found is taken as the link it is now.
            if (OpenRealFolder(entry.name, inner))
                open.push_back(std::move(inner));
            else if (IsReparseAttr(GetAttributes(entry.name)))
                DeleteLinkItself(entry.name);
        } else {
            RemoveFile(entry);
        }
    }
}

}  // namespace

void DeleteFolderTree(const std::wstring& path)
{
    if (!IsRealFolder(GetAttributes(path))) return;
    // Such a path names another folder, or a device, in the full form the root test needs.
    if (PlainFormNamesAnother(path) || PlainFormNamesDevice(path)) return;
    std::wstring full;
    if (!FullPathOf(path, full) || IsVolumeRoot(full)) return;
    // Extended-length and device forms keep "." and ".." as they are, so their root test above
    // proves nothing.
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return;
    DeleteRealFolderTree(full);
}
