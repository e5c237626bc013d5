#include "fs/walk_ops.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/held_entries.h"
#include "fs/second_attempt.h"

namespace {

// The plain form reaches every path shorter than this (a folder's limit, the lower of the two).
const size_t kPlainFormLimit = MAX_PATH - 12;

bool ExtendedFormCanHelp(const std::wstring& path)
{
    if (path.size() >= kPlainFormLimit) return true;
    // A relative path is as long as its full form.
    if (IsAbsolutePath(path)) return false;
    std::wstring current;
    return !CurrentFolder(current) || current.size() + 1 + path.size() >= kPlainFormLimit;
}

template <typename Call>
DWORD CallInWalk(const std::wstring& path, Call call)
{
    return CallWithSecondAttempt(
        path,
        [&call](const std::wstring& p) {
            return call(p.c_str()) != FALSE ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
        },
        [&path](DWORD error) { return error != ERROR_SUCCESS && ExtendedFormCanHelp(path); });
}

}  // namespace

uint32_t GetAttributesInWalk(const std::wstring& path)
{
    return CallWithSecondAttempt(
        path, [](const std::wstring& p) { return static_cast<uint32_t>(GetFileAttributesW(p.c_str())); },
        [&path](uint32_t attributes) { return attributes == kInvalidAttributes && ExtendedFormCanHelp(path); });
}

FileResult ClearAttributesInWalk(const std::wstring& path)
{
    return CallInWalk(path, [](const wchar_t* p) { return SetFileAttributesW(p, FILE_ATTRIBUTE_NORMAL); });
}

namespace {

// The entry is held through the handle of the folder that holds it and deleted by that handle:
// a link in its place is never followed, and what goes is what was looked at.
DWORD DeleteHeldAtPath(std::wstring path, bool folder)
{
    if (folder)
        while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
    HeldEntry parent;
    HeldEntry entry;
    const DWORD error = HoldAtPath(path, parent, entry);
    if (error != ERROR_SUCCESS) return error;
    if (entry.IsLink()) return kLinkRefused;
    if (entry.IsFolder() != folder) return folder ? static_cast<DWORD>(ERROR_DIRECTORY) : ERROR_ACCESS_DENIED;
    return DeleteHeld(entry);
}

}  // namespace

FileResult DeleteFileInWalk(const std::wstring& path) { return DeleteHeldAtPath(path, false); }

FileResult RemoveEmptyFolderInWalk(const std::wstring& path) { return DeleteHeldAtPath(path, true); }
