#pragma once
// Cached tests of the running operating system. Each asks the system once per process; later calls
// return the first answer, even when the first query failed. COM must be initialised on the
// calling thread before IsWindows11OrLater is first called.

#include <cstdint>

// Version 10 from build 22000 on counts as Windows 11 unless the management service names the
// product "Windows 10"; any later major version counts too.
bool IsWindows11OrLater();

// major * 256 + minor on the NT platform, else 0x501.
uint32_t GetOsVersionWord();

// Whether the management service's product name contains "Windows 10"; false on any failure.
bool OsNameSaysWindows10();
