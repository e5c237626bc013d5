#include "uninstall/leftover_script_folders.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "fs/file_ops.h"
#include "fs/held_entries.h"
#include "fs/path.h"
#include "uninstall/script_folder.h"
#include "util/run_log.h"
#include "util/text_compare.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kNameStart[] = L"Kbx$Uninstall";

// A run of decimal digits, as the number writer makes them: no sign, at most ten digits.
bool ReadDigits(const std::wstring& text, size_t& at, unsigned long long& value)
{
    const size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - start < 10) {
        value = value * 10 + static_cast<unsigned>(text[at] - L'0');
        ++at;
    }
    return at > start && (at == text.size() || text[at] < L'0' || text[at] > L'9');
}

bool SameSid(PSID owner, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(buffer);
    return CreateWellKnownSid(type, nullptr, buffer, &size) && EqualSid(owner, buffer);
}

bool IsOwnAdministratorAccount(PSID owner)
{
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    BOOL member = FALSE;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) ||
        !CheckTokenMembership(nullptr, administrators, &member) || !member)
        return false;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    UniqueHandle ownToken(token);
    DWORD needed = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> user(needed);
    if (!GetTokenInformation(token, TokenUser, user.data(), needed, &needed)) return false;
    return EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != FALSE;
}

// Whether the owner of the folder open behind the handle can have made it in a run of ours; false
// when the owner cannot be read.
bool FolderMadeByUs(HANDLE folder)
{
    DWORD needed = 0;
    GetKernelObjectSecurity(folder, OWNER_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> buffer(needed);
    PSECURITY_DESCRIPTOR descriptor = buffer.data();
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    return GetKernelObjectSecurity(folder, OWNER_SECURITY_INFORMATION, descriptor, needed, &needed) &&
           GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) && owner && OwnerMakesScriptFolders(owner);
}

bool ProcessRuns(DWORD processId)
{
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    // A process we may not look at is there all the same.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The makers of the command interpreters running now: the interpreter that runs a script is the
// uninstall run's child, and outlives it. (Other processes a run started, such as a desktop process
// the system starts with the first window, may live on and say nothing about the script.)
std::vector<DWORD> InterpreterMakers(bool& known)
{
    std::vector<DWORD> makers;
    UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    known = snapshot.valid() && Process32FirstW(snapshot.get(), &entry);
    for (bool more = known; more; more = Process32NextW(snapshot.get(), &entry) != FALSE) {
        if (CompareTextNoCase(entry.szExeFile, L"cmd.exe") == 0) makers.push_back(entry.th32ParentProcessID);
    }
    return makers;
}

bool MakerIsGone(DWORD makerId, const std::vector<DWORD>& interpreterMakers)
{
    if (makerId == GetCurrentProcessId() || ProcessRuns(makerId)) return false;
    for (DWORD maker : interpreterMakers)
        if (maker == makerId) return false;
    return true;
}

}  // namespace

bool IsScriptFolderName(const std::wstring& name, DWORD& makerId)
{
    const size_t startLength = wcslen(kNameStart);
    if (name.compare(0, startLength, kNameStart) != 0) return false;
    size_t at = startLength;
    unsigned long long processId = 0, number = 0;
    if (!ReadDigits(name, at, processId) || processId > 0xFFFFFFFFull) return false;
    if (at >= name.size() || name[at] != L'.') return false;
    ++at;
    if (!ReadDigits(name, at, number) || at != name.size()) return false;
    makerId = static_cast<DWORD>(processId);
    return true;
}

bool OwnerMakesScriptFolders(PSID owner)
{
    if (!owner || !IsValidSid(owner)) return false;
    return SameSid(owner, WinBuiltinAdministratorsSid) || SameSid(owner, WinLocalSystemSid) ||
           IsOwnAdministratorAccount(owner);
}

void RemoveLeftoverScriptFolders()
{
    std::wstring parent;
    if (!ScriptFolderParent(parent)) return;
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW(JoinPath(parent, std::wstring(kNameStart) + L"*").c_str(), &data));
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &data) != FALSE) {
        DWORD makerId = 0;
        if (IsFolderAttr(data.dwFileAttributes) && !IsReparseAttr(data.dwFileAttributes) &&
            IsScriptFolderName(data.cFileName, makerId))
            names.push_back(data.cFileName);
    }
    search.reset();
    if (names.empty()) return;
    bool known = false;
    const std::vector<DWORD> interpreterMakers = InterpreterMakers(known);
    // Without the list of processes a script still at work cannot be told from a leftover.
    if (!known) return;

    // Each folder is opened through the handle of the folder that holds it, never through a link,
    // and its owner is read from, and the folder deleted through, that same handle.
    HeldEntry held;
    if (HoldFolderByPath(parent, held) != ERROR_SUCCESS) return;
    for (const std::wstring& name : names) {
        DWORD makerId = 0;
        IsScriptFolderName(name, makerId);
        if (!MakerIsGone(makerId, interpreterMakers)) continue;
        const std::wstring path = JoinPath(parent, name);
        HeldEntry folder;
        if (HoldEntryIn(held, name, folder) != ERROR_SUCCESS || !folder.IsRealFolder()) continue;
        if (!FolderMadeByUs(folder.handle.get())) {
            LogLine(L"left a folder named as the uninstall scripts' are, made by another account: " + path);
            continue;
        }
        LogLine(DeleteHeldTree(folder) ? L"removed a script folder a run that was ended left: " + path
                                       : L"could not remove all of a script folder a run that was ended left: " + path);
    }
}
