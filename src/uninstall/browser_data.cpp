#include "uninstall/browser_data.h"

#include <windows.h>

#include <vector>

#include "fs/held_entries.h"
#include "fs/path.h"
#include "settings/temp_folder.h"
#include "util/account.h"
#include "util/run_log.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kFolderName[] = L"Korvid.exe.WebView2";

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    BYTE known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(known);
    return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

bool IsProcessAccount(PSID sid)
{
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<BYTE> user(size);
    return GetTokenInformation(token.get(), TokenUser, user.data(), size, &size) &&
           EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

// The held folder's owner is the administrators, the system, or the account of this process.
bool IsOwnedByAnAdministrator(const HeldEntry& folder)
{
    // Read from the open handle: the owner of the folder that is deleted, not of whatever the
    // name leads to by now.
    DWORD size = 0;
    GetKernelObjectSecurity(folder.handle.get(), OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<ULONGLONG> descriptor(size / sizeof(ULONGLONG) + 1);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetKernelObjectSecurity(folder.handle.get(), OWNER_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
        !GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) || !owner)
        return false;
    // Only administrators can give a folder to the administrators or the system; the running
    // account is one here, and its own folder is its own to delete.
    return IsWellKnown(owner, WinBuiltinAdministratorsSid) || IsWellKnown(owner, WinLocalSystemSid) ||
           IsProcessAccount(owner);
}

// The folder to delete, held, and its path; false when there is none that may be deleted.
// logRefusal: a folder another account made is told in the log.
bool HoldFolderToRemove(HeldEntry& folder, std::wstring& path, bool logRefusal)
{
    const std::wstring temporary = GetTemporaryFolder();
    HeldEntry parent;
    if (HoldFolderByPath(temporary, parent) != ERROR_SUCCESS) return false;
    // A file of that name, a junction or another reparse point stays.
    if (HoldEntryIn(parent, kFolderName, folder) != ERROR_SUCCESS || !folder.IsRealFolder()) return false;
    path = JoinPath(temporary, kFolderName);
    // A temporary folder that other accounts can write (the system's, or an administrator's set to
    // a shared one) may hold a folder of that name made by anyone: a run with full rights deletes
    // only one an administrator or the system made.
    if (ProcessElevation() != Elevation::NotElevated && !IsOwnedByAnAdministrator(folder)) {
        if (logRefusal && LogWanted()) LogLine(L"browser data left: another account made " + path);
        return false;
    }
    return true;
}

}  // namespace

std::wstring BrowserDataFolderToRemove()
{
    HeldEntry folder;
    std::wstring path;
    return HoldFolderToRemove(folder, path, false) ? path : std::wstring();
}

void RemoveBrowserDataFolder()
{
    HeldEntry folder;
    std::wstring path;
    if (!HoldFolderToRemove(folder, path, true)) return;
    if (DeleteHeldTree(folder))
        LogLine(L"removed the browser data folder " + path);
    else
        LogLine(L"part of the browser data folder is left: " + path);
}
