#pragma once
// How a registry address (root, key, value name) is named in the portable settings file, and which
// addresses the file may hold at all.

#include <windows.h>

#include <string>

// The root's prefix ("HKCU\", "HKLM\" or nothing for a null root), the key as given, a backslash
// unless the text is empty or ends in one, then the value name. With an empty value name this is
// the name of the whole key, ending in a backslash.
std::wstring IniEntryName(HKEY root, const std::wstring& key, const std::wstring& valueName);

// A null, user or machine root with a key relative to the product key. Absolute keys (leading
// backslash) and the classes root always belong to the registry.
bool IsIniAddress(HKEY root, const std::wstring& key);
