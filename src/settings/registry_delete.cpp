// Deleting registry values and keys.

#include <vector>

#include "settings/product_key.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/unique_resource.h"

namespace {

const REGSAM kValueDeleteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | READ_CONTROL;
// A key name has at most 255 characters.
const DWORD kKeyNameCapacity = 256;

// Names are collected before any child is deleted: deleting while enumerating by a rising index
// would step over siblings.
std::vector<std::wstring> SubkeyNames(HKEY key)
{
    std::vector<std::wstring> names;
    DWORD subkeys = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS ||
        subkeys == 0) {
        return names;
    }
    names.reserve(subkeys);
    std::vector<wchar_t> name(longest + 1 > kKeyNameCapacity ? longest + 1 : kKeyNameCapacity);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        LONG result = RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) {
            // Grown since it was measured: measure again and retry this index.
            name.resize(name.size() * 2);
            --index;
            continue;
        }
        if (result != ERROR_SUCCESS) break;
        names.emplace_back(name.data(), length);
    }
    return names;
}

// Every key below the open key goes, each through a handle of its parent, so no path is ever
// rebuilt from text and nothing outside the tree can be named.
void DeleteSubkeys(HKEY key)
{
    for (const std::wstring& name : SubkeyNames(key)) {
        {
            UniqueHkey child;
            if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, child.put()) == ERROR_SUCCESS) DeleteSubkeys(child.get());
        }
        RegDeleteKeyW(key, name.c_str());
    }
}

}  // namespace

void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name)
{
    if (GetSettingsStore().TryDelete(root, key, name)) return;
    UniqueHkey handle;
    if (RegOpenKeyExW(root, ProductKeyPath(root, key).c_str(), 0, kValueDeleteAccess, handle.put()) != ERROR_SUCCESS) {
        return;
    }
    RegDeleteValueW(handle.get(), name.c_str());
}

void DeleteKey(HKEY root, const std::wstring& key)
{
    if (GetSettingsStore().TryDelete(root, key, L"")) return;
    std::wstring path = ProductKeyPath(root, key);
    if (RegistryView() != 0) {
        RegDeleteKeyExW(root, path.c_str(), RegistryView(), 0);
    } else {
        RegDeleteKeyW(root, path.c_str());
    }
}

void DeleteKeyTree(HKEY root, const std::wstring& key)
{
    if (GetSettingsStore().TryDelete(root, key, L"")) return;
    std::wstring path = ProductKeyPath(root, key);
    if (path.empty()) return;
    {
        UniqueHkey top;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, top.put()) != ERROR_SUCCESS) return;
        DeleteSubkeys(top.get());
    }
    RegDeleteKeyW(root, path.c_str());
}

bool ClassesKeyExists(const std::wstring& key)
{
    bool exists = false;
    if (GetSettingsStore().TryKeyExists(key, exists)) return exists;
    UniqueHkey handle;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) == ERROR_SUCCESS;
}
