#include "app/folder_lock.h"

#include <windows.h>
#include <sddl.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "fs/second_attempt.h"

const wchar_t kFolderLockName[] = L"Uninstall.lock";

namespace {

// A file left by a run that lost its power can be opened by administrators and the system only, so
// that no other process holds it open to keep every run out.
const wchar_t kFileSecurity[] = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)";
const DWORD kRetryMilliseconds = 100;

HANDLE OpenLockFile(const std::wstring& path, SECURITY_ATTRIBUTES* attributes)
{
    return CallWithSecondAttempt(
        path,
        [attributes](const std::wstring& attempt) {
            if (attempt.empty()) {
                SetLastError(ERROR_INVALID_NAME);
                return INVALID_HANDLE_VALUE;
            }
            // Deleted when the last handle closes, a process that was ended included.
            return CreateFileW(attempt.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, attributes, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        },
        [](HANDLE file) { return file == INVALID_HANDLE_VALUE; });
}

}  // namespace

FolderLock::Result FolderLock::Acquire(const std::wstring& folder, unsigned long waitMilliseconds)
{
    file_.reset();
    const std::wstring path = JoinPath(folder, kFolderLockName);
    UniqueLocalMemory descriptor;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(kFileSecurity, SDDL_REVISION_1, &security, nullptr))
        descriptor.reset(security);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
    SECURITY_ATTRIBUTES* secured = descriptor ? &attributes : nullptr;

    const DWORD start = GetTickCount();
    // A refusal with nothing at the path may be a run's file that went between the attempt and the
    // look: only a second one in a row counts.
    int refusedWithNothingThere = 0;
    for (;;) {
        file_.reset(OpenLockFile(path, secured));
        if (file_) return Result::Taken;
        const DWORD error = GetLastError();
        // The folder is gone (a run this one waited for removed it): there is nothing to wait for.
        if (error == ERROR_PATH_NOT_FOUND) return Result::Gone;
        // Held by another run: wait for it. Every other failure but a refusal is not a run's doing.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return Result::Unavailable;
        if (error == ERROR_ACCESS_DENIED) {
            const uint32_t found = GetAttributes(path);
            if (found != kInvalidAttributes && IsFolderAttr(found)) return Result::Unavailable;
            if (found == kInvalidAttributes && GetLastError() == ERROR_FILE_NOT_FOUND) {
                // The folder refuses the new file: no run holds it, and none would let this one in.
                if (++refusedWithNothingThere >= 2) return Result::Unavailable;
                continue;
            }
            // A read-only file cannot be opened for deletion; only an administrator could have made
            // it so. A file a run has just closed is refused until it is gone: that is waited for.
            if (found != kInvalidAttributes && (found & FILE_ATTRIBUTE_READONLY) != 0)
                static_cast<void>(ClearAttributes(path));
        }
        refusedWithNothingThere = 0;
        const DWORD waited = GetTickCount() - start;
        if (waited >= waitMilliseconds) return Result::Busy;
        const DWORD left = waitMilliseconds - waited;
        Sleep(left < kRetryMilliseconds ? left : kRetryMilliseconds);
    }
}
