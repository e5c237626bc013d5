/*
 * Reads and writes values under the classes root, keeping each value's type and raw bytes. Every
 * function that touches the registry first asks the settings store whether integration is allowed;
 * when it is not, reads answer Unreadable and writes and deletions do nothing. ReadClassesValue
 * and ReadClassesKey both open through OpenForRead and fetch values through QueryValue.
 * ReadClassesKey lists every name before it queries any value.
 */
#include "settings/classes_values.h"

#include <cstring>

#include "settings/product_key.h"
#include "settings/registry_access.h"
#include "settings/registry_tree.h"
#include "settings/settings_store.h"
#include "util/unique_resource.h"

namespace {

// The classes root never lives in the settings file; it is out of bounds only when the file says so.
bool ClassesRootReachable() { return GetSettingsStore().IntegrationAllowed(); }

// Only ERROR_FILE_NOT_FOUND counts as a missing key; access denials and every other failure are
// reported as Unreadable.
ClassesRead OpenForRead(const std::wstring& key, UniqueHkey& handle)
{
    if (!ClassesRootReachable()) return ClassesRead::Unreadable;
    const LONG result =
        RegOpenKeyExW(RegistryRootKey(HKEY_CLASSES_ROOT), MachineClassesPath(key).c_str(), 0,
                      KEY_QUERY_VALUE, handle.put());
    if (result == ERROR_SUCCESS) return ClassesRead::Read;
    return result == ERROR_FILE_NOT_FOUND ? ClassesRead::NoKey : ClassesRead::Unreadable;
}

// The value's type and bytes. Most values fit the first guess and take one call; a larger one, or
// one that grows between calls, is read again at the size the registry reports.
LONG QueryValue(HKEY key, const std::wstring& name, RegistryValue& value)
{
    const DWORD kFirstGuess = 256;
    DWORD bytes = kFirstGuess;
    // Four attempts bound the loop; a value still growing after them ends with ERROR_MORE_DATA.
    for (int attempt = 0; attempt < 4; ++attempt) {
        value.data.assign(bytes, 0);
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &bytes);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) return result;
        // On success bytes holds the size actually written, so the guess's spare zeros are
        // dropped: a 10-byte string keeps 10 of the 256 bytes.
        value.data.resize(bytes);
        value.name = name;
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

bool ValueNames(HKEY key, std::vector<std::wstring>& names, DWORD& subkeys)
{
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // Value names have at most 16383 characters.
    std::vector<wchar_t> name(16384);
    for (DWORD index = 0;; ++index) {
        // The length is reset each pass because RegEnumValueW overwrites it with the name's
        // length, without the terminator.
        DWORD length = static_cast<DWORD>(name.size());
        const LONG result = RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return true;
        if (result != ERROR_SUCCESS) return false;
        names.emplace_back(name.data(), length);
    }
}

}  // namespace

// For a REG_SZ holding L"ab\0" (6 bytes) the 3 units become "ab"; an odd byte count or an inner
// zero gives false.
bool RegistryValueText(const RegistryValue& value, std::wstring& text)
{
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return false;
    if (value.data.size() % sizeof(wchar_t) != 0) return false;
    std::wstring raw(value.data.size() / sizeof(wchar_t), L'\0');
    if (!raw.empty()) memcpy(&raw[0], value.data.data(), value.data.size());
    // Only one trailing terminator is dropped; a second one stays as an inner zero and fails the
    // check below.
    if (!raw.empty() && raw.back() == L'\0') raw.pop_back();
    // Anything after an inner terminator would be lost if the text were written again.
    if (raw.find(L'\0') != std::wstring::npos) return false;
    text = raw;
    return true;
}

ClassesRead ReadClassesValue(const std::wstring& key, const std::wstring& name, RegistryValue& value)
{
    UniqueHkey handle;
    const ClassesRead opened = OpenForRead(key, handle);
    if (opened != ClassesRead::Read) return opened;
    const LONG result = QueryValue(handle.get(), name, value);
    if (result == ERROR_SUCCESS) return ClassesRead::Read;
    // Only a missing value is NoValue; ERROR_MORE_DATA after four tries and any other error count
    // as Unreadable.
    return result == ERROR_FILE_NOT_FOUND ? ClassesRead::NoValue : ClassesRead::Unreadable;
}

ClassesRead ReadClassesKey(const std::wstring& key, ClassesKeyContents& contents)
{
    contents = ClassesKeyContents();
    UniqueHkey handle;
    const ClassesRead opened = OpenForRead(key, handle);
    if (opened != ClassesRead::Read) return opened;
    std::vector<std::wstring> names;
    if (!ValueNames(handle.get(), names, contents.subkeys)) return ClassesRead::Unreadable;
    // Names are listed before any value is queried, so a value removed in between makes the whole
    // read Unreadable, though its absence alone would be ERROR_FILE_NOT_FOUND.
    for (const std::wstring& name : names) {
        RegistryValue value;
        if (QueryValue(handle.get(), name, value) != ERROR_SUCCESS) return ClassesRead::Unreadable;
        contents.values.push_back(std::move(value));
    }
    return ClassesRead::Read;
}

LONG WriteClassesValue(const std::wstring& key, const RegistryValue& value)
{
    // Success is returned without writing, so the return value does not tell the skip apart from a
    // completed write.
    if (!ClassesRootReachable()) return ERROR_SUCCESS;
    UniqueHkey handle;
    LONG result = RegCreateKeyExW(RegistryRootKey(HKEY_CLASSES_ROOT), MachineClassesPath(key).c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, handle.put(), nullptr);
    if (result != ERROR_SUCCESS) return result;
    return RegSetValueExW(handle.get(), value.name.c_str(), 0, value.type, value.data.data(),
                          static_cast<DWORD>(value.data.size()));
}

void DeleteClassesKeyIfEmpty(const std::wstring& key)
{
    if (!ClassesRootReachable()) return;
    UniqueHkey handle;
    // Opened as the key itself: a link holds its target's name as a value, so it is never empty.
    if (RegOpenKeyExW(RegistryRootKey(HKEY_CLASSES_ROOT), MachineClassesPath(key).c_str(), REG_OPTION_OPEN_LINK,
                      KEY_QUERY_VALUE | DELETE, handle.put()) != ERROR_SUCCESS) {
        return;
    }
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyW(handle.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // Any failure to open or query leaves the key in place; deletion goes through the handle
    // opened with DELETE access.
    if (subkeys == 0 && values == 0) DeleteKeyThroughHandle(handle.get());
}
