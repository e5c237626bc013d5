/*
 * Turns a registry address into its entry name in the settings file and tells which roots and keys
 * that file can hold.
 */
#include "settings/ini_entry_name.h"

std::wstring IniEntryName(HKEY root, const std::wstring& key, const std::wstring& valueName)
{
    std::wstring name;
    if (root == HKEY_CURRENT_USER) {
        name = L"HKCU\\";
    } else if (root == HKEY_LOCAL_MACHINE) {
        name = L"HKLM\\";
    }
    name += key;
    // With a null root and an empty key the name stays empty, so no backslash leads the value
    // name.
    if (!name.empty() && name.back() != L'\\') name += L'\\';
    name += valueName;
    return name;
}

bool IsIniAddress(HKEY root, const std::wstring& key)
{
    if (root != nullptr && root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE) return false;
    return key.empty() || key[0] != L'\\';
}
