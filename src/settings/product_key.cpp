/*
 * Turns a root and a key into the root handle and the path the registry is opened at: classes keys
 * go under the machine's Software\Classes, and user and machine keys go under the product key.
 */
#include "settings/product_key.h"

const wchar_t kProductKey[] = L"Software\\Korvid";

bool IsProductRoot(HKEY root) { return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE; }

HKEY RegistryRootKey(HKEY root) { return root == HKEY_CLASSES_ROOT ? HKEY_LOCAL_MACHINE : root; }

std::wstring MachineClassesPath(const std::wstring& key)
{
    const std::wstring classes = L"Software\\Classes";
    return key.empty() ? classes : classes + L"\\" + key;
}

std::wstring ProductKeyPath(HKEY root, const std::wstring& key)
{
    if (!IsProductRoot(root)) return key;
    if (key.empty()) return kProductKey;
    // An absolute key loses only its leading backslash, so "\A\B" becomes "A\B".
    if (key[0] == L'\\') return key.substr(1);
    return std::wstring(kProductKey) + L"\\" + key;
}

std::wstring RegistryPath(HKEY root, const std::wstring& key)
{
    return root == HKEY_CLASSES_ROOT ? MachineClassesPath(key) : ProductKeyPath(root, key);
}
