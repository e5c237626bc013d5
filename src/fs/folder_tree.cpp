#include "fs/folder_tree.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "fs/file_ops.h"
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
bool IsDeletableFolderTree(uint32_t attributes) { return IsFolderAttr(attributes) && !IsReparseAttr(attributes); }

}  // namespace

void DeleteFolderTree(const std::wstring& path)
{
    if (!IsDeletableFolderTree(GetAttributes(path))) return;
    // The shell takes only the plain form, which for such a path names another folder or a device.
    if (PlainFormNamesAnother(path) || PlainFormNamesDevice(path)) return;
    std::wstring full;
    if (!FullPathOf(path, full) || IsVolumeRoot(full)) return;
    // Extended-length and device forms keep "." and ".." as they are, so their root test above
    // proves nothing; the shell does not take them either.
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return;

    std::wstring from = full;
    from.push_back(L'\0');  // a list of one entry: c_str() adds the list's terminator
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    SHFileOperationW(&operation);
}
