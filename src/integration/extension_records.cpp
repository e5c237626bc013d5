#include "integration/extension_records.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/archive_types.h"
#include "settings/product_key.h"
#include "settings/settings_store.h"
#include "util/text_compare.h"
#include "util/unique_resource.h"

namespace {

// Registry limits: 255 characters for a key name, 16,383 for a value name.
const DWORD kKeyNameCapacity = 256;
const DWORD kValueNameCapacity = 16384;

void CarryValue(SettingsStore& store, HKEY key, const std::wstring& settingsKey, const wchar_t* name)
{
    size_t heldLength = 0;
    store.TryValueLength(HKEY_CURRENT_USER, settingsKey, name, heldLength);
    if (heldLength != 0) return;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return;
    // Room for a terminator after the data, whatever its length.
    std::vector<BYTE> data(size + 2 * sizeof(wchar_t), 0);
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return;
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        memcpy(&number, data.data(), sizeof(number));
        store.TryWriteDword(HKEY_CURRENT_USER, settingsKey, name, number);
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        store.TryWriteString(HKEY_CURRENT_USER, settingsKey, name, reinterpret_cast<const wchar_t*>(data.data()));
    }
}

void CarryKey(SettingsStore& store, HKEY setup, const wchar_t* extension)
{
    UniqueHkey key;
    if (RegOpenKeyExW(setup, extension, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return;
    const std::wstring settingsKey = ExtensionSetupKey(extension);
    std::vector<wchar_t> name(kValueNameCapacity);
    for (DWORD index = 0;; ++index) {
        DWORD length = kValueNameCapacity;
        const LONG result =
            RegEnumValueW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) break;
        if (CompareTextNoCase(name.data(), L"Set") == 0) continue;
        CarryValue(store, key.get(), settingsKey, name.data());
    }
}

}  // namespace

void CarryExtensionRecordsIntoSettingsFile()
{
    SettingsStore& store = GetSettingsStore();
    if (!store.IsPortable()) return;
    // Read from the registry itself: while the file is in use, the registry helpers answer from it.
    UniqueHkey setup;
    const std::wstring setupPath = ProductKeyPath(HKEY_CURRENT_USER, L"Setup");
    if (RegOpenKeyExW(HKEY_CURRENT_USER, setupPath.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, setup.put()) != ERROR_SUCCESS)
        return;
    wchar_t name[kKeyNameCapacity];
    for (DWORD index = 0;; ++index) {
        DWORD length = kKeyNameCapacity;
        const LONG result = RegEnumKeyExW(setup.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;  // longer than any extension
        if (result != ERROR_SUCCESS) break;
        // Only the per-extension keys; "Links", "MenuItems" and the like are choices, not records.
        if (name[0] == L'.') CarryKey(store, setup.get(), name);
    }
}
