// Reports what the operating-system tests say in this process, on standard output and in the exit
// code:
// bit 0 the first IsWindows11OrLater, bit 1 a second call made after COM was shut down (so only the
// cache can answer it as the first did), bit 2 what a fresh management query answers then,
// bits 8 to 23 the version word.
// Built without the program's manifest, so the system would hide its true version from
// GetVersionExW.

#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "util/os_version.h"

int wmain()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool first = IsWindows11OrLater();
    CoUninitialize();
    bool second = IsWindows11OrLater();
    bool queryWithoutCom = OsNameSaysWindows10();
    uint32_t word = GetOsVersionWord();
    std::printf("windows11: %d %d (query without COM: %d)\nversion word: 0x%x\n", first ? 1 : 0,
                second ? 1 : 0, queryWithoutCom ? 1 : 0, static_cast<unsigned>(word));
    return static_cast<int>((first ? 1u : 0u) | (second ? 2u : 0u) | (queryWithoutCom ? 4u : 0u) |
                            ((word & 0xFFFFu) << 8));
}
