#include "util/os_version_record.h"

namespace {

typedef LONG(WINAPI* RtlGetVersionFunction)(OSVERSIONINFOW*);

}  // namespace

// GetVersionExW reports what the program's manifest claims to support, so a program without the
// newest compatibility entry would see Windows 8. The kernel's own query is not shimmed that way.
OSVERSIONINFOW ReadOsVersionRecord()
{
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    FARPROC proc = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    if (proc) {
        RtlGetVersionFunction getVersion = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(proc));
        if (getVersion(&info) == 0) return info;
    }
    info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) {
        info = {};
        info.dwOSVersionInfoSize = sizeof(info);
    }
    return info;
}
