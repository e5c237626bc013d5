#pragma once
// Where a setting's key lies in the registry. Under the user and machine roots a key is relative to
// the product key unless it starts with a backslash (then it is absolute from the root, without the
// backslash); under any other root it is used as given.

#include <windows.h>

#include <string>

extern const wchar_t kProductKey[];

std::wstring ProductKeyPath(HKEY root, const std::wstring& key);

// The key the registry is opened at for a root. The classes root is the machine's classes,
// HKEY_LOCAL_MACHINE\Software\Classes, never HKEY_CLASSES_ROOT itself: on Windows that view shows
// the running user's own classes over the machine's, so that a user's choice would be read (and
// remembered) as the machine's owner and a write could land in that user's hive only.
HKEY RegistryRootKey(HKEY root);
// The path of a classes-root key under RegistryRootKey(HKEY_CLASSES_ROOT).
std::wstring MachineClassesPath(const std::wstring& key);
// The path a key is opened at under RegistryRootKey(root): ProductKeyPath, and a key of the classes
// root under the machine's classes.
std::wstring RegistryPath(HKEY root, const std::wstring& key);

// The user and machine roots, under which relative keys and the portable file apply.
bool IsProductRoot(HKEY root);
