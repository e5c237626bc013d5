#pragma once
// Registry changes that failed, as the run's log tells them to an administrator.

#include <windows.h>

#include <string>

// "HKEY_LOCAL_MACHINE\Software\Korvid > name" for the composed key; no name for a key itself.
std::wstring RegistryAddressText(HKEY root, const std::wstring& key, const std::wstring* name);
// Writes a line when a log is open; a missing key or value is not a failure of a deletion.
void LogRegistryFailure(const wchar_t* action, HKEY root, const std::wstring& key, const std::wstring* name,
                        LONG code);
