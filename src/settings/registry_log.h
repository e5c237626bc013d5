#pragma once
// Registry changes, made and failed, as the run's log tells them to an administrator.

#include <windows.h>

#include <string>

// "HKEY_LOCAL_MACHINE\Software\Korvid > name" for the composed key; no name for a key itself.
std::wstring RegistryAddressText(HKEY root, const std::wstring& key, const std::wstring* name);
// Writes a line when a log is open; a missing key or value is not a failure of a deletion.
void LogRegistryFailure(const wchar_t* action, HKEY root, const std::wstring& key, const std::wstring* name,
                        LONG code);

// "<what> <address>" when a change of the key (or, with a name, of its value) was made; nothing
// for a failure, which the registry layer tells with its cause, or for a key or value that was not
// there to delete.
void LogRegistryChange(const std::wstring& what, HKEY root, const std::wstring& key, const std::wstring* name,
                       LONG code);
// The first failure of several writes that make one change, ERROR_SUCCESS when all were made.
inline LONG FirstFailure(LONG first, LONG next) { return first != ERROR_SUCCESS ? first : next; }
