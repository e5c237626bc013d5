#include "settings/temp_folder.h"

#include <windows.h>

#include <vector>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "settings/registry_access.h"

namespace {

const DWORD kTempPathCapacity = 261;

// The text is replaced only when the expansion succeeds and fits.
void ExpandEnvironmentReferences(std::wstring& text)
{
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0) return;
    std::vector<wchar_t> buffer(needed);
    DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), needed);
    if (written == 0 || written > needed) return;
    text = buffer.data();
}

}  // namespace

std::wstring SystemTemporaryFolder()
{
    wchar_t buffer[kTempPathCapacity] = {};
    DWORD length = GetTempPathW(kTempPathCapacity, buffer);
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
