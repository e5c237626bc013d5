#include "fs/link_removal.h"

#include <windows.h>

#include "fs/second_attempt.h"
#include "util/module_function.h"
#include "util/unique_resource.h"

namespace {

// The native call that marks an open file for deletion; on every Windows the program serves,
// unlike its Win32 form.
struct IoStatus {
    void* status;
    ULONG_PTR information;
};
struct DispositionInformation {
    BOOLEAN deleteFile;
};
using SetInformationFile = LONG(NTAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
const int kFileDispositionInformation = 13;

}  // namespace

bool DeleteLinkItself(const std::wstring& path)
{
    const auto setInformation = LoadedModuleFunction<SetInformationFile>(L"ntdll.dll", "NtSetInformationFile");
    if (!setInformation) return false;
    UniqueFileHandle link(CallWithSecondAttempt(
        path,
        [](const std::wstring& p) {
            return CreateFileW(p.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        },
        [](HANDLE h) { return h == INVALID_HANDLE_VALUE; }));
    if (!link) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(link.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    IoStatus status{};
    DispositionInformation disposition{TRUE};
    // Deleted when the handle closes.
    return setInformation(link.get(), &status, &disposition, sizeof(disposition), kFileDispositionInformation) >= 0;
}
