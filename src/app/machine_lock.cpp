#include "app/machine_lock.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

const wchar_t kMachineLockName[] = L"Global\\Korvid.SetupAndUninstall";

namespace {

// Owned by the administrators, usable by them and the system only: an unprivileged process can
// neither wait for it (and so hold it) nor make an object that passes for it, since it cannot name
// the administrators as an owner.
const wchar_t kLockSecurity[] = L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)";
const DWORD kLockAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE | READ_CONTROL;

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return sid != nullptr && IsValidSid(sid) && IsWellKnownSid(sid, type);
}

bool IsAdministratorsOrSystem(PSID sid)
{
    return IsWellKnown(sid, WinBuiltinAdministratorsSid) || IsWellKnown(sid, WinLocalSystemSid);
}

// Every entry that grants something names the administrators or the system. A missing list would
// grant everything to everyone.
bool GrantsOnlyToAdministrators(PACL dacl)
{
    if (dacl == nullptr) return false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return false;
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
        const ACCESS_ALLOWED_ACE* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (!IsAdministratorsOrSystem(const_cast<DWORD*>(&allowed->SidStart))) return false;
    }
    return true;
}

enum class Opened { Ours, NotOurs };

// Opens the lock another run made, or makes it.
Opened OpenOrCreate(UniqueHandle& mutex)
{
    mutex.reset(OpenMutexW(kLockAccess, FALSE, kMachineLockName));
    if (!mutex) {
        // Another kind of object of that name, or one that shuts us out: not ours.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return Opened::NotOurs;
        UniqueLocalMemory descriptor;
        PSECURITY_DESCRIPTOR security = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockSecurity, SDDL_REVISION_1, &security,
                                                                  nullptr))
            return Opened::NotOurs;
        descriptor.reset(security);
        SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
        mutex.reset(CreateMutexW(&attributes, FALSE, kMachineLockName));
        if (!mutex) {
            // A run without the right to name the administrators as owner makes none; an object
            // made meanwhile by someone else is not ours.
            return Opened::NotOurs;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return Opened::Ours;
    }
    // Made by another process: by a run, or by someone who took the name first.
    return IsTrustedLockObject(mutex.get()) ? Opened::Ours : Opened::NotOurs;
}

}  // namespace

bool IsTrustedLockObject(HANDLE object)
{
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    GetKernelObjectSecurity(object, wanted, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<unsigned char> bytes(needed);
    if (!GetKernelObjectSecurity(object, wanted, bytes.data(), needed, &needed)) return false;
    PSECURITY_DESCRIPTOR security = bytes.data();
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    BOOL hasDacl = FALSE;
    PACL dacl = nullptr;
    BOOL daclDefaulted = FALSE;
    if (!GetSecurityDescriptorOwner(security, &owner, &ownerDefaulted)) return false;
    if (!GetSecurityDescriptorDacl(security, &hasDacl, &dacl, &daclDefaulted)) return false;
    return IsAdministratorsOrSystem(owner) && hasDacl && GrantsOnlyToAdministrators(dacl);
}

MachineLock::~MachineLock() { Release(); }

void MachineLock::Release()
{
    if (held_) ReleaseMutex(mutex_.get());
    held_ = false;
    mutex_.reset();
}

MachineLockResult MachineLock::Acquire(unsigned long waitMilliseconds)
{
    Release();
    const Opened opened = OpenOrCreate(mutex_);
    if (opened != Opened::Ours) {
        mutex_.reset();
        return MachineLockResult::Foreign;
    }
    const DWORD result = WaitForSingleObject(mutex_.get(), waitMilliseconds);
    // An abandoned lock was held by a run that was ended; this run takes over.
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    if (held_) return MachineLockResult::Held;
    mutex_.reset();
    return MachineLockResult::Busy;
}
