#pragma once
// Machine keys that setup writes and the uninstaller removes, as absolute keys for the registry
// access layer (the leading backslash keeps them out of the product key and the settings file).

// Under HKEY_LOCAL_MACHINE.
extern const wchar_t kUninstallEntryKey[];  // the entry in the list of installed programs
extern const wchar_t kAppPathKey[];         // the archiver's application path
