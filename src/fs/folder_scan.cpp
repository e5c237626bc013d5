/*
 * Lists folder entries through FindFirstFileW and FindNextFileW, retrying the first call once in
 * the extended-length form if it fails. FolderScan keeps the pattern, a flag for whether the next
 * call is the first, and the open search handle. SetPattern resets all three, so the following
 * Next opens a new search. Each entry's name is the pattern with its name part replaced by the
 * found name, and "." and ".." are skipped. FindSingle makes only the first call, for a path
 * without wildcards.
 */
#include "fs/folder_scan.h"

#include <windows.h>

#include "fs/path.h"
#include "fs/second_attempt.h"

namespace {

// The search handle of the first call; the repeat with the extended-length form is made when the
// plain search fails.
UniqueFindHandle StartSearch(const std::wstring& pattern, WIN32_FIND_DATAW& data)
{
    HANDLE handle = CallWithSecondAttempt(
        pattern, [&data](const std::wstring& p) { return FindFirstFileW(p.c_str(), &data); },
        [](HANDLE h) { return h == INVALID_HANDLE_VALUE; });
    return UniqueFindHandle(handle);
}

// Not finding anything is an empty result, not an error.
bool IsEmptyResult(DWORD error, bool firstCall)
{
    if (error == ERROR_NO_MORE_FILES) return true;
    // Only the first call may treat a missing file or path as an empty result; after that, only
    // ERROR_NO_MORE_FILES counts as empty.
    return firstCall && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
}

void FillEntry(const std::wstring& pattern, const WIN32_FIND_DATAW& data, FoundEntry& entry)
{
    entry.name = pattern;
    ReplaceNamePart(entry.name, data.cFileName);
    entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.attributes = data.dwFileAttributes;
    entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsSelfOrParent(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

}  // namespace

void FolderScan::SetPattern(const std::wstring& pattern)
{
    pattern_ = pattern;
    firstCall_ = true;
    search_.reset();
}

bool FolderScan::Next(FoundEntry& entry)
{
    entry.error = false;
    // Without a pattern there is nothing to find, and no error is reported.
    if (pattern_.empty()) return false;
    for (;;) {
        WIN32_FIND_DATAW data;
        bool found;
        if (firstCall_) {
            search_ = StartSearch(pattern_, data);
            found = search_.valid();
        } else {
            found = search_.valid() && FindNextFileW(search_.get(), &data) != FALSE;
        }
        if (!found) {
            // firstCall_ is still true when the first search fails, so a missing folder reads as
            // empty.
            entry.error = !IsEmptyResult(GetLastError(), firstCall_);
            return false;
        }
        FillEntry(pattern_, data, entry);
        // This is cleared only after an entry has been found, so a failed first search is started
        // again in full on the next call.
        firstCall_ = false;
        if (!IsSelfOrParent(data.cFileName)) return true;
    }
}

bool FindSingle(const std::wstring& path, FoundEntry& entry)
{
    entry.error = false;
    if (HasWildcards(path)) return false;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search = StartSearch(path, data);
    if (!search.valid()) {
        entry.error = !IsEmptyResult(GetLastError(), true);
        return false;
    }
    FillEntry(path, data, entry);
    return true;
}
