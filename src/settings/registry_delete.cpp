// Deleting registry values and keys.

#include <functional>
#include <vector>

#include "settings/product_key.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "settings/registry_tree.h"
#include "settings/settings_store.h"
#include "util/module_function.h"
#include "util/run_log.h"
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

// A registry link is opened as the link key itself, never as the key it points to, and is then
// deleted like any other key: its target is outside the tree however it is named.
const DWORD kNoFollow = REG_OPTION_OPEN_LINK;
const wchar_t kLinkValueName[] = L"SymbolicLinkValue";
// The registry nests keys at most 512 levels deep; nothing deeper can be there to delete.
const int kDeepestLevel = 512;
// Under the merged classes root a key that exists per user and per machine shows one copy at a
// time, so a pass deletes one copy; a few passes take every copy there can be.
const int kMostPasses = 8;

using NtDeleteKeyFunction = LONG(WINAPI*)(HANDLE);

NtDeleteKeyFunction NtDeleteKeyEntry()
{
    static const NtDeleteKeyFunction entry = LoadedModuleFunction<NtDeleteKeyFunction>(L"ntdll.dll", "NtDeleteKey");
    return entry;
}

bool IsLinkKey(HKEY key)
{
    DWORD type = REG_NONE;
    return RegQueryValueExW(key, kLinkValueName, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}

// A key the caller may not delete may still hold subkeys it may delete.
bool OpenTreeKey(HKEY parent, const wchar_t* name, UniqueHkey& key)
{
    return RegOpenKeyExW(parent, name, kNoFollow, KEY_READ | DELETE, key.put()) == ERROR_SUCCESS ||
           RegOpenKeyExW(parent, name, kNoFollow, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Every key below the open key goes, each opened through a handle of its parent, so no path is
// ever rebuilt from text and nothing outside the tree can be named.
void DeleteSubkeys(HKEY key, int level)
{
    if (level >= kDeepestLevel || IsLinkKey(key)) return;
    for (const std::wstring& name : SubkeyNames(key)) {
        UniqueHkey child;
        if (!OpenTreeKey(key, name.c_str(), child)) continue;
        DeleteSubkeys(child.get(), level + 1);
        DeleteKeyThroughHandle(child.get());
    }
}

bool HasSubkeys(HKEY root, const std::wstring& path, RegistryView view)
{
    UniqueHkey key;
    DWORD subkeys = 0;
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | ViewAccess(view), key.put()) == ERROR_SUCCESS &&
           RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys > 0;
}

}  // namespace

// Deleting through the handle itself: deleting by name would open the name again and follow a
// link to its target.
bool DeleteKeyThroughHandle(HKEY key)
{
    NtDeleteKeyFunction deleteKey = NtDeleteKeyEntry();
    return deleteKey != nullptr && deleteKey(key) == 0;
}

LONG DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name, RegistryView view)
{
    if (GetSettingsStore().TryDelete(root, key, name)) return ERROR_SUCCESS;
    UniqueHkey handle;
    LONG result = RegOpenKeyExW(RegistryRootKey(root), RegistryPath(root, key).c_str(), 0,
                                kValueDeleteAccess | ViewAccess(view), handle.put());
    if (result == ERROR_SUCCESS) result = RegDeleteValueW(handle.get(), name.c_str());
    LogRegistryFailure(L"deleting", root, key, &name, result);
    return result;
}

LONG DeleteKey(HKEY root, const std::wstring& key, RegistryView view)
{
    if (GetSettingsStore().TryDelete(root, key, L"")) return ERROR_SUCCESS;
    std::wstring path = RegistryPath(root, key);
    LONG result = view != RegistryView::Own
                      ? RegDeleteKeyExW(RegistryRootKey(root), path.c_str(), ViewAccess(view), 0)
                      : RegDeleteKeyW(RegistryRootKey(root), path.c_str());
    // A key that still has subkeys stays by design, which the system reports as a refusal.
    if (result == ERROR_ACCESS_DENIED && HasSubkeys(RegistryRootKey(root), path, view)) return ERROR_KEY_HAS_CHILDREN;
    LogRegistryFailure(L"deleting", root, key, nullptr, result);
    return result;
}

void DeleteKeyTreePasses(const std::function<bool(UniqueHkey&)>& openTop)
{
    for (int pass = 0; pass < kMostPasses; ++pass) {
        UniqueHkey top;
        if (!openTop(top)) return;
        DeleteSubkeys(top.get(), 0);
        // What could not be deleted now will not be in another pass either.
        if (!DeleteKeyThroughHandle(top.get())) return;
    }
}

LONG DeleteKeyTree(HKEY root, const std::wstring& key)
{
    if (GetSettingsStore().TryDelete(root, key, L"")) return ERROR_SUCCESS;
    // The classes root itself is never deleted whole.
    if (root == HKEY_CLASSES_ROOT && key.empty()) return ERROR_INVALID_PARAMETER;
    std::wstring path = RegistryPath(root, key);
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    const HKEY rootKey = RegistryRootKey(root);
    UniqueHkey found;
    const LONG there = RegOpenKeyExW(rootKey, path.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, found.put());
    found.reset();
    if (there == ERROR_FILE_NOT_FOUND) return there;
    DeleteKeyTreePasses([&](UniqueHkey& top) { return OpenTreeKey(rootKey, path.c_str(), top); });
    UniqueHkey left;
    if (RegOpenKeyExW(rootKey, path.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, left.put()) != ERROR_SUCCESS)
        return ERROR_SUCCESS;
    // The cause: the key refuses to be opened for deletion, or it still holds what could not go.
    UniqueHkey deletable;
    LONG result = RegOpenKeyExW(rootKey, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ | DELETE, deletable.put());
    if (result == ERROR_SUCCESS) result = ERROR_KEY_HAS_CHILDREN;
    LogFailure(L"deleting the tree " + RegistryAddressText(root, key, nullptr) + L" failed: part of it is left",
               static_cast<unsigned long>(result));
    return result;
}

bool ClassesKeyExists(const std::wstring& key)
{
    bool exists = false;
    if (GetSettingsStore().TryKeyExists(key, exists)) return exists;
    UniqueHkey handle;
    return RegOpenKeyExW(RegistryRootKey(HKEY_CLASSES_ROOT), MachineClassesPath(key).c_str(), 0, KEY_QUERY_VALUE,
                         handle.put()) == ERROR_SUCCESS;
}
