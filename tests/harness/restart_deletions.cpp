#include "harness/restart_deletions.h"

#include <windows.h>

namespace harness {

namespace {

const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

}  // namespace

std::vector<std::wstring> PendingDeletions()
{
    std::vector<std::wstring> deletions;
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenames, RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
        return deletions;
    // One extra character keeps the buffer terminated even if the stored data lacks a final null.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, kPendingRenames, RRF_RT_REG_MULTI_SZ, nullptr, &data[0],
                     &size) != ERROR_SUCCESS)
        return deletions;
    // Trims to the character count actually returned, so the parse below cannot run past the data.
    data.resize(size / sizeof(wchar_t));
    // Pairs of a path and its new name; the new name of a deletion is empty.
    for (size_t at = 0; at < data.size() && data[at] != L'\0';) {
        // Each pair is "path\0newname\0". A deletion reads "path\0\0", and the empty string that
        // ends the list stops the loop.
        const std::wstring path = data.c_str() + at;
        at += path.size() + 1;
        const std::wstring newName = at < data.size() ? data.c_str() + at : L"";
        at += newName.size() + 1;
        if (newName.empty()) deletions.push_back(path);
    }
    return deletions;
}

bool IsPendingDeletion(const std::wstring& path)
{
    const std::wstring systemForm = L"\\??\\" + path;
    for (const std::wstring& deletion : PendingDeletions()) {
        if (CompareStringOrdinal(deletion.c_str(), -1, systemForm.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
}

}  // namespace harness
