/*
 * Makes sure that the standard shell keys under HKEY_LOCAL_MACHINE exist during a test, and
 * afterwards removes only the levels it created. AddMissingWindowsShellKeys walks each key level
 * by level and records every level it creates. WindowsShellKeysScope keeps that list and deletes
 * it in reverse order, so children go before their parents.
 */
#include "harness/windows_shell_keys.h"

#include <windows.h>

#include "util/unique_resource.h"

namespace harness {

namespace {

bool Exists(const std::wstring& path)
{
    UniqueHkey key;
    // Any failure to open counts as missing, not only a key that is absent.
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace

const std::vector<std::wstring>& WindowsShellKeys()
{
    static const std::vector<std::wstring> keys = {
        L"Software\\Classes\\Drive\\shellex\\DragDropHandlers",
        L"Software\\Classes\\Folder\\shellex\\DragDropHandlers",
        L"Software\\Classes\\exefile\\shellex\\PropertySheetHandlers",
        L"Software\\RegisteredApplications",
    };
    return keys;
}

std::vector<std::wstring> AddMissingWindowsShellKeys()
{
    std::vector<std::wstring> created;
    for (const std::wstring& key : WindowsShellKeys()) {
        // Each missing level is remembered, so that only what was made here goes again.
        for (size_t slash = key.find(L'\\', key.find(L'\\') + 1);; slash = key.find(L'\\', slash + 1)) {
            const std::wstring level = key.substr(0, slash);
            if (!Exists(level)) {
                UniqueHkey made;
                // A level that could not be created is not recorded, so the destructor never
                // touches it.
                if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, level.c_str(), 0, nullptr, 0, KEY_READ, nullptr, made.put(),
                                    nullptr) == ERROR_SUCCESS)
                    created.push_back(level);
            }
            if (slash == std::wstring::npos) break;
        }
    }
    return created;
}

WindowsShellKeysScope::WindowsShellKeysScope() : created_(AddMissingWindowsShellKeys()) {}

WindowsShellKeysScope::~WindowsShellKeysScope()
{
    // RegDeleteKeyW removes a key only when it has no subkeys; values of others keep theirs too.
    for (auto key = created_.rbegin(); key != created_.rend(); ++key) {
        UniqueHkey handle;
        DWORD subkeys = 0, values = 0;
        // A key that is already gone is skipped.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key->c_str(), 0, KEY_READ, handle.put()) != ERROR_SUCCESS) continue;
        RegQueryInfoKeyW(handle.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr);
        // The handle is closed before the key is deleted.
        handle.reset();
        if (subkeys == 0 && values == 0) RegDeleteKeyW(HKEY_LOCAL_MACHINE, key->c_str());
    }
}

}  // namespace harness
