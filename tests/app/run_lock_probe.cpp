/*
 * Tells whether a run's process holds a handle to the lock mutex by listing the system's handle
 * table through ntdll, copying each handle of that process into the test and asking its type and
 * then its name. WaitUntilAtLock repeats that check until it succeeds, the process ends or the
 * time runs out. HoldLockFile takes the folder's lock file as a run would, and it is deleted when
 * the handle closes. The other waits poll windows, script folders and the process list against
 * deadlines taken from GetTickCount64.
 */
#include "run_lock_probe.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <vector>

#include "harness/uninstall_scripts.h"
#include "harness/window_probe.h"
#include "util/module_function.h"

namespace run_lock_probe {

const wchar_t kMutexName[] = L"Global\\Korvid.SetupAndUninstall";
const wchar_t kLockFileName[] = L"Uninstall.lock";

namespace {

// The kernel's name of the mutex, as the object manager reports it.
const wchar_t kMutexObjectName[] = L"\\BaseNamedObjects\\Korvid.SetupAndUninstall";

// Information classes passed to NtQuerySystemInformation and NtQueryObject.
const ULONG kSystemExtendedHandleInformation = 64;
const ULONG kObjectNameInformation = 1;
const ULONG kObjectTypeInformation = 2;

// One entry of the extended handle table, laid out field by field as the kernel writes it; the
// pointer-sized fields keep it right in both 32- and 64-bit builds.
struct HandleEntry {
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};

// A variable-length table: count entries follow the header, so entries[1] is indexed past its
// declared size.
struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

using QuerySystem = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
using QueryObject = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

// Name and type answers both begin with a UNICODE_STRING whose Length is in bytes, so it is halved
// to count characters. A failed query, an answer longer than 4096 bytes or a null buffer all give
// an empty string.
std::wstring ObjectText(QueryObject query, HANDLE object, ULONG kind)
{
    std::vector<unsigned char> buffer(4096);
    ULONG length = 0;
    if (query(object, kind, buffer.data(), static_cast<ULONG>(buffer.size()), &length) != 0) return {};
    const UNICODE_STRING* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    if (text->Buffer == nullptr) return {};
    return std::wstring(text->Buffer, text->Length / sizeof(wchar_t));
}

bool HoldsMutexHandle(HANDLE process, DWORD processId)
{
    auto querySystem = LoadedModuleFunction<QuerySystem>(L"ntdll.dll", "NtQuerySystemInformation");
    auto queryObject = LoadedModuleFunction<QueryObject>(L"ntdll.dll", "NtQueryObject");
    if (querySystem == nullptr || queryObject == nullptr) return false;
    // Starts at 1 MiB and doubles after each failure; the tries are 1, 2, 4, 8, 16, 32 and 64 MiB,
    // and a failure at 64 MiB gives up with false.
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        ULONG length = 0;
        const LONG status = querySystem(kSystemExtendedHandleInformation, buffer.data(),
                                        static_cast<ULONG>(buffer.size()), &length);
        if (status == 0) break;
        if (buffer.size() >= (64u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
    const HandleTable* table = reinterpret_cast<const HandleTable*>(buffer.data());
    for (ULONG_PTR i = 0; i < table->count; ++i) {
        const HandleEntry& entry = table->entries[i];
        // The table holds every process's handles; only the watched process's are looked at.
        if (entry.processId != processId) continue;
        UniqueHandle copy;
        // A handle value means something only inside its own process, so each one is copied into
        // the test, which needs PROCESS_DUP_HANDLE; handles that cannot be copied are skipped.
        if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(entry.handle), GetCurrentProcess(), copy.put(), 0,
                             FALSE, DUPLICATE_SAME_ACCESS))
            continue;
        // Only mutexes are asked for their names: a name query can block on some kinds of file.
        if (ObjectText(queryObject, copy.get(), kObjectTypeInformation) != L"Mutant") continue;
        if (ObjectText(queryObject, copy.get(), kObjectNameInformation) == kMutexObjectName) return true;
    }
    return false;
}

// Matches any process whose image name is Uninstall.exe, compared without case, not only the ones
// the test started.
bool ToolRunning()
{
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (CompareStringOrdinal(entry.szExeFile, -1, L"Uninstall.exe", -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
}

}  // namespace

bool WaitUntilAtLock(const harness::RunningProgram& program, DWORD timeoutMilliseconds)
{
    // PROCESS_DUP_HANDLE lets the handles be copied out; SYNCHRONIZE lets the zero-time wait see
    // the process end.
    UniqueHandle process(OpenProcess(PROCESS_DUP_HANDLE | SYNCHRONIZE, FALSE, program.ProcessId()));
    if (!process) return false;
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        // The handle is checked before the exit, so a process that reached the lock in its last
        // moments still counts; the loop polls every 20 ms.
        if (HoldsMutexHandle(process.get(), program.ProcessId())) return true;
        if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) return false;
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
}

UniqueFileHandle HoldLockFile(const std::wstring& folder)
{
    const std::wstring path = folder + L"\\" + kLockFileName;
    // Share mode 0 keeps every other open out while the handle lives, OPEN_ALWAYS also takes a
    // file already there, and FILE_FLAG_DELETE_ON_CLOSE, which needs DELETE access, removes the
    // file when the handle closes.
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

HWND WaitForWindowOf(const harness::RunningProgram& program, HWND other, DWORD timeoutMilliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        for (HWND window : harness::VisibleTopLevelWindows(program.ProcessId())) {
            // A dialog is enabled once its initialisation has run.
            if (window != other && IsWindowEnabled(window)) return window;
        }
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(50);
    }
}

size_t ScriptCount() { return harness::UninstallScripts().size(); }

bool WaitForScripts(size_t earlier, DWORD timeoutMilliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        // Done when the script folders are back to the earlier count or fewer and no Uninstall.exe
        // process is left; otherwise it checks again every 100 ms.
        if (ScriptCount() <= earlier && !ToolRunning()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(100);
    }
}

}  // namespace run_lock_probe
