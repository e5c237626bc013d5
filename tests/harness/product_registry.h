#pragma once
// The product's registrations as a test reads them after a run: its uninstall entry and the class
// each archive type names.

#include <windows.h>

#include <string>

namespace harness {

// The uninstall entry, under HKEY_LOCAL_MACHINE.
extern const wchar_t kUninstallEntryKey[];

// A string value as text; "<missing>" when the key or value is absent, is no string, or is longer
// than 2047 characters.
std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* name);
// The class the extension's key in HKEY_CLASSES_ROOT names (its default value), or "<missing>".
std::wstring ClassOfExtension(const wchar_t* extension);
// A value of the uninstall entry as text, or "<missing>".
std::wstring UninstallEntryText(const wchar_t* name);
bool UninstallEntryExists();
// True when the key can be opened (view: 0 for the test program's own, or KEY_WOW64_32KEY).
bool KeyExists(HKEY root, const std::wstring& key, REGSAM view = 0);

}  // namespace harness
