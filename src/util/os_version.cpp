/*
 * Answers two questions about the running system from its version record. Each answer is read once
 * per process and kept in a function-local static cache. IsWindows11OrLater asks
 * OsNameSaysWindows10 only when the build number alone cannot decide.
 */
#include "util/os_version.h"

#include <windows.h>

#include "util/os_version_record.h"

namespace {

const DWORD kFirstWindows11Build = 22000;
// Marks the version-word cache as not yet filled; a failed read stores platform id 0, so even a
// failure fills it.
const DWORD kNotQueried = 0xFFFFFFFF;

struct Windows11Cache {
    bool known = false;
    bool value = false;
};

struct VersionWordCache {
    DWORD platformId = kNotQueried;
    DWORD major = 0;
    DWORD minor = 0;
};

Windows11Cache& TheWindows11Cache()
{
    static Windows11Cache cache;
    return cache;
}

VersionWordCache& TheVersionWordCache()
{
    static VersionWordCache cache;
    return cache;
}

}  // namespace

bool IsWindows11OrLater()
{
    Windows11Cache& cache = TheWindows11Cache();
    if (cache.known) return cache.value;
    OSVERSIONINFOW info = ReadOsVersionRecord();
    // The product name is asked only for major 10 from build 22000 on; for example, 10.0.19045 is
    // false without that query, since && stops early.
    bool result = info.dwMajorVersion > 10 ||
                  (info.dwMajorVersion == 10 && info.dwBuildNumber >= kFirstWindows11Build &&
                   !OsNameSaysWindows10());
    cache.value = result;
    cache.known = true;
    return result;
}

uint32_t GetOsVersionWord()
{
    VersionWordCache& cache = TheVersionWordCache();
    if (cache.platformId == kNotQueried) {
        OSVERSIONINFOW info = ReadOsVersionRecord();
        cache.platformId = info.dwPlatformId;
        cache.major = info.dwMajorVersion;
        cache.minor = info.dwMinorVersion;
    }
    if (cache.platformId != VER_PLATFORM_WIN32_NT) return 0x501;
    return cache.major * 256 + cache.minor;
}
