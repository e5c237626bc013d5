#include "fs/file_ops.h"

#include <windows.h>

#include "fs/held_entries.h"
#include "fs/second_attempt.h"

uint32_t GetAttributes(const std::wstring& path)
{
    return CallWithSecondAttempt(
        path, [](const std::wstring& p) { return static_cast<uint32_t>(GetFileAttributesW(p.c_str())); },
        [](uint32_t attributes) { return attributes == kInvalidAttributes; });
}

bool PathExists(const std::wstring& path) { return GetAttributes(path) != kInvalidAttributes; }

bool IsFolderAttr(uint32_t attributes)
{
    return attributes != kInvalidAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReparseAttr(uint32_t attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

FileResult ClearAttributes(const std::wstring& path)
{
    // FILE_ATTRIBUTE_NORMAL is how the call spells "no attributes".
    return CallWithSecondAttempt(
        path,
        [](const std::wstring& p) {
            return SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL) ? static_cast<DWORD>(ERROR_SUCCESS)
                                                                        : GetLastError();
        },
        [](DWORD error) { return error != ERROR_SUCCESS; });
}

// Both deletions hold the entry through the folder that holds it and delete it by its handle, as
// the plain calls would (attributes that forbid it still do): a link goes as the link, and what a
// link leads to is never deleted, where the plain calls would on a system that follows links on
// open (Wine does).
FileResult DeleteFileEntry(const std::wstring& path)
{
    HeldEntry folder;
    HeldEntry entry;
    DWORD error = HoldAtPath(path, folder, entry);
    if (error == ERROR_SUCCESS) {
        if (entry.IsFolder())
            error = ERROR_ACCESS_DENIED;
        else
            error = entry.IsLink() ? DeleteHeldLink(entry) : DeleteHeld(entry, Attributes::Keep);
    }
    SetLastError(error);
    return error;
}

FileResult RemoveEmptyFolder(const std::wstring& path)
{
    std::wstring folderPath = path;
    while (folderPath.size() > 1 && IsSeparator(folderPath.back()) && folderPath[folderPath.size() - 2] != L':')
        folderPath.pop_back();
    HeldEntry folder;
    HeldEntry entry;
    DWORD error = HoldAtPath(folderPath, folder, entry);
    if (error == ERROR_SUCCESS) {
        if (!entry.IsFolder())
            error = ERROR_DIRECTORY;
        else
            error = entry.IsLink() ? DeleteHeldLink(entry) : DeleteHeld(entry, Attributes::Keep);
    }
    SetLastError(error);
    return error;
}

CreateFolderResult CreateFolder(const std::wstring& path)
{
    // The repeat is made only while nothing is there: an existing entry is a failure of its own.
    DWORD error = CallWithSecondAttempt(
        path,
        [](const std::wstring& p) {
            return CreateDirectoryW(p.c_str(), nullptr) ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
        },
        [&path](DWORD result) { return result != ERROR_SUCCESS && !PathExists(path); });
    // The cause stays readable for a caller that tells it.
    SetLastError(error);
    if (error == ERROR_SUCCESS) return CreateFolderResult::Created;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return CreateFolderResult::ParentMissing;
    return CreateFolderResult::Failed;
}

bool CreateFolderOk(const std::wstring& path) { return CreateFolder(path) == CreateFolderResult::Created; }
