#include "app/run_lock.h"

#include <windows.h>
#include <sddl.h>

namespace {

// In the global namespace, so that a run in another session or of another user is seen too.
const wchar_t kLockName[] = L"Global\\Korvid.SetupAndUninstall";
// Any user's run may wait for the lock and take it; only the system and administrators may do
// more with it.
const wchar_t kLockSecurity[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)";
const DWORD kWaitAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
const DWORD kRetryMilliseconds = 100;

// Opens the lock another run made, or makes it.
HANDLE OpenOrCreateLock(DWORD& error)
{
    HANDLE mutex = OpenMutexW(kWaitAccess, FALSE, kLockName);
    if (mutex != nullptr || GetLastError() != ERROR_FILE_NOT_FOUND) {
        error = mutex ? ERROR_SUCCESS : GetLastError();
        return mutex;
    }
    UniqueLocalMemory descriptor;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockSecurity, SDDL_REVISION_1, &security, nullptr))
        descriptor.reset(security);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
    mutex = CreateMutexW(descriptor ? &attributes : nullptr, FALSE, kLockName);
    error = mutex ? ERROR_SUCCESS : GetLastError();
    return mutex;
}

}  // namespace

RunLock::~RunLock()
{
    if (held_) ReleaseMutex(mutex_.get());
}

bool RunLock::Acquire(unsigned long waitMilliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD error = ERROR_SUCCESS;
        mutex_.reset(OpenOrCreateLock(error));
        const DWORD waited = GetTickCount() - start;
        const DWORD left = waited < waitMilliseconds ? waitMilliseconds - waited : 0;
        if (mutex_) {
            const DWORD result = WaitForSingleObject(mutex_.get(), left);
            // An abandoned lock was held by a run that was ended; this run takes over.
            held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
            return held_;
        }
        // The lock exists, but was made by someone this run may not open it for: a run is there.
        if (error != ERROR_ACCESS_DENIED) return true;
        if (left == 0) return false;
        Sleep(left < kRetryMilliseconds ? left : kRetryMilliseconds);
    }
}
