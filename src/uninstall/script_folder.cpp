#include "uninstall/script_folder.h"

#include <windows.h>
#include <sddl.h>

#include <string>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "util/module_function.h"
#include "util/number_text.h"
#include "util/unique_resource.h"

namespace {

// Full control for SYSTEM and the administrators, for the folder and all it will hold; the owner
// rights entry takes from the owner (the user's own account, on some systems) the implicit right
// to rewrite the list. "P": nothing is inherited from the parent.
// Owned by the administrators, not by the account that made it, so that a later run can tell a
// folder of ours from one a user made under our name.
const wchar_t kRestrictedFolderSecurity[] =
    L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;RC;;;S-1-3-4)";

const int kFolderAttempts = 100;

// A number nobody can foresee, so that nobody can take our folder's name first; the clock when the
// system's generator is not to be had.
unsigned long SystemRandomNumber(int attempt)
{
    using GenerateRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    // Exported by name only (no import library declares it for every version).
    static const GenerateRandom generate = LoadedModuleFunction<GenerateRandom>(L"advapi32.dll", "SystemFunction036");
    unsigned long number = 0;
    if (generate && generate(&number, sizeof(number))) return number;
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    return static_cast<unsigned long>(counter.QuadPart) + GetTickCount() + static_cast<unsigned long>(attempt);
}

FolderNumberSource& CurrentFolderNumberSource()
{
    static FolderNumberSource source = SystemRandomNumber;
    return source;
}

}  // namespace

FolderNumberSource ReplaceFolderNumberSource(FolderNumberSource source)
{
    FolderNumberSource previous = CurrentFolderNumberSource();
    CurrentFolderNumberSource() = source ? source : SystemRandomNumber;
    return previous;
}

UniqueLocalMemory RestrictedFolderSecurity()
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kRestrictedFolderSecurity, SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return UniqueLocalMemory();
    return UniqueLocalMemory(descriptor);
}

bool CreateRestrictedFolder(const std::wstring& path)
{
    DWORD error = ERROR_SUCCESS;
    {
        UniqueLocalMemory descriptor = RestrictedFolderSecurity();
        if (!descriptor) return false;
        SECURITY_ATTRIBUTES attributes = {};
        attributes.nLength = sizeof(attributes);
        attributes.lpSecurityDescriptor = descriptor.get();
        // Creation fails on an existing entry: a folder someone else made first is never taken over.
        if (!CreateDirectoryW(path.c_str(), &attributes)) error = GetLastError();
    }
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

bool ScriptFolderParent(std::wstring& out)
{
    // The system's Windows folder: GetWindowsDirectoryW may give a per-user folder on a terminal
    // server.
    wchar_t windows[MAX_PATH + 1] = {};
    UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return false;
    std::wstring temp = JoinPath(windows, L"Temp");
    DWORD attributes = GetFileAttributesW(temp.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !IsFolderAttr(attributes) || IsReparseAttr(attributes)) return false;
    out = temp;
    return true;
}

bool MakeScriptFolder(std::wstring& out)
{
    std::wstring parent;
    if (!ScriptFolderParent(parent)) return false;
    const std::wstring base = JoinPath(parent, L"Kbx$Uninstall") + NumberText(GetCurrentProcessId()) + L".";
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        std::wstring folder = base + NumberText(CurrentFolderNumberSource()(attempt));
        if (CreateRestrictedFolder(folder)) {
            out = folder;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}
