// Writing and reading registry values.

#include <algorithm>
#include <vector>

#include "settings/key_writer.h"
#include "settings/product_key.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "settings/settings_store.h"
#include "util/unique_resource.h"

namespace {

// Enough to create missing keys along the path and to set values in the last one.
const REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | READ_CONTROL;
// The largest buffer ReadStringValue uses, in characters: 65535 characters plus the terminator.
const size_t kLargestStringValue = 65536;

// RegCreateKeyExW opens the key, or creates it along with every missing parent on the way.
LONG OpenKeyForWrite(HKEY root, const std::wstring& key, RegistryView view, UniqueHkey& handle)
{
    return RegCreateKeyExW(RegistryRootKey(root), RegistryPath(root, key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           kWriteAccess | ViewAccess(view), nullptr, handle.put(), nullptr);
}

LONG OpenKeyForRead(HKEY root, const std::wstring& key, RegistryView view, UniqueHkey& handle)
{
    return RegOpenKeyExW(RegistryRootKey(root), RegistryPath(root, key).c_str(), 0,
                         KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | ViewAccess(view), handle.put());
}

// Copies at most capacity - 1 characters and terminates them, so with capacity 4, "*.iso" becomes
// "*.i". A zero capacity leaves the buffer untouched.
void CopyTruncated(wchar_t* buffer, size_t capacity, const std::wstring& text)
{
    if (capacity == 0) return;
    size_t length = std::min(text.size(), capacity - 1);
    text.copy(buffer, length);
    buffer[length] = 0;
}

}  // namespace

LONG WriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value,
                 RegistryView view)
{
    return KeyWriter(root, key, view).WriteString(name, value);
}

LONG WriteStringUser(const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    return WriteString(HKEY_CURRENT_USER, key, name, value);
}

LONG WriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value, RegistryView view)
{
    return KeyWriter(root, key, view).WriteDword(name, value);
}

LONG WriteDwordUser(const std::wstring& key, const std::wstring& name, DWORD value)
{
    return WriteDword(HKEY_CURRENT_USER, key, name, value);
}

bool ReadString(HKEY root, const std::wstring& key, const std::wstring& name, wchar_t* buffer, size_t capacity,
                const std::wstring& defaultValue, RegistryView view)
{
    if (GetSettingsStore().TryReadString(root, key, name, buffer, capacity, defaultValue)) return true;
    UniqueHkey handle;
    if (capacity > 0 && OpenKeyForRead(root, key, view, handle) == ERROR_SUCCESS) {
        // The buffer's size in bytes, with capacity clamped first so that the product fits a
        // DWORD. A capacity of 1024 gives 2048 bytes.
        DWORD bytes = static_cast<DWORD>(std::min<size_t>(capacity, MAXDWORD / sizeof(wchar_t)) * sizeof(wchar_t));
        if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes) ==
            ERROR_SUCCESS) {
            // A stored value need not end in a terminator, so one is put after the bytes read, or
            // over the last character when they filled the buffer: 8 bytes read into capacity 4
            // leave 3 characters.
            buffer[std::min<size_t>(bytes / sizeof(wchar_t), capacity - 1)] = 0;
            return true;
        }
    }
    // Every failure ends here, including ERROR_MORE_DATA for a value larger than the buffer, and
    // the default replaces whatever the query may have left in the buffer.
    CopyTruncated(buffer, capacity, defaultValue);
    return false;
}

bool ReadStringUser(const std::wstring& key, const std::wstring& name, wchar_t (&buffer)[kUserStringCapacity])
{
    return ReadString(HKEY_CURRENT_USER, key, name, buffer, kUserStringCapacity, L"*.iso");
}

bool ReadStringValue(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& out,
                     const std::wstring& defaultValue, RegistryView view)
{
    // Makes room for the stored length (terminator counted) or the default, plus one for a value
    // stored without a terminator, capped at kLargestStringValue. A 10-character value and a
    // 3-character default give 11 + 1 = 12.
    size_t capacity =
        std::min(std::max(ValueLength(root, key, name, view), defaultValue.size()) + 1, kLargestStringValue);
    std::vector<wchar_t> buffer(capacity, 0);
    bool read = ReadString(root, key, name, buffer.data(), capacity, defaultValue, view);
    // The buffer is zero-filled, so the text ends at the first null even when a read stopped
    // short.
    out = buffer.data();
    return read;
}

bool ReadStringValueUser(const std::wstring& key, const std::wstring& name, std::wstring& out,
                         const std::wstring& defaultValue)
{
    return ReadStringValue(HKEY_CURRENT_USER, key, name, out, defaultValue);
}

size_t ValueLength(HKEY root, const std::wstring& key, const std::wstring& name, RegistryView view)
{
    size_t length = 0;
    if (GetSettingsStore().TryValueLength(root, key, name, length)) return length;
    // Bytes are halved into characters: a stored terminator is counted, and an odd byte count
    // rounds down.
    return QueryValueSize(root, key, name, view) / sizeof(wchar_t);
}

DWORD QueryValueSize(HKEY root, const std::wstring& key, const std::wstring& name, RegistryView view)
{
    UniqueHkey handle;
    if (OpenKeyForRead(root, key, view, handle) != ERROR_SUCCESS) return 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return 0;
    return bytes;
}

DWORD ReadDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD defaultValue, RegistryView view)
{
    uint32_t fromFile = 0;
    // The store answers with the file's number, or with the default for a skipped or absent entry.
    if (GetSettingsStore().TryReadDword(root, key, name, defaultValue, fromFile)) return fromFile;
    UniqueHkey handle;
    if (OpenKeyForRead(root, key, view, handle) != ERROR_SUCCESS) return defaultValue;
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes) !=
            ERROR_SUCCESS ||
        bytes == 0) {
        return defaultValue;
    }
    return value;
}

DWORD ReadDwordUser(const std::wstring& key, const std::wstring& name, DWORD defaultValue)
{
    return ReadDword(HKEY_CURRENT_USER, key, name, defaultValue);
}

LONG ReadValueBytes(HKEY root, const std::wstring& key, const std::wstring& name, DWORD wantedType, DWORD& type,
                    std::vector<BYTE>& data, RegistryView view)
{
    SettingsStore& store = GetSettingsStore();
    size_t length = 0;
    // A non-zero length means the file holds the entry; 0 covers both an absent entry and a
    // skipped route.
    if (store.TryValueLength(root, key, name, length)) {
        // The file keeps text, or a number where one is asked for; the integration switch that is
        // off answers for the registry with nothing.
        if (length == 0) return ERROR_FILE_NOT_FOUND;
        if (wantedType == REG_DWORD) {
            uint32_t number = 0;
            // The entry is known to exist, so the default 0 passed here is not used.
            store.TryReadDword(root, key, name, 0, number);
            type = REG_DWORD;
            const BYTE* bytes = reinterpret_cast<const BYTE*>(&number);
            data.assign(bytes, bytes + sizeof(number));
            return ERROR_SUCCESS;
        }
        std::wstring text;
        // ReadStringValue asks the store again and gets the file's text.
        ReadStringValue(root, key, name, text, L"", view);
        type = REG_SZ;
        const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
        // The bytes include the terminator, so "abc" becomes 8 bytes.
        data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
        return ERROR_SUCCESS;
    }
    UniqueHkey handle;
    LONG result = OpenKeyForRead(root, key, view, handle);
    if (result != ERROR_SUCCESS) return result;
    // Measures, sizes, then reads. A value that grew between the two queries gives ERROR_MORE_DATA
    // and is measured again.
    for (;;) {
        DWORD bytes = 0;
        result = RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, nullptr, &bytes);
        if (result != ERROR_SUCCESS) return result;
        data.resize(bytes);
        // A zero-byte value is queried with a null buffer, which asks only for its type and size.
        result = RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, data.empty() ? nullptr : data.data(),
                                  &bytes);
        // Grown since it was measured: measure again.
        if (result == ERROR_MORE_DATA) continue;
        // Shrinks the data to the size actually returned, which can be less than measured.
        if (result == ERROR_SUCCESS) data.resize(bytes);
        return result;
    }
}

// The file and skipped routes both report success without opening the registry key.
LONG KeyWriter::WriteString(const std::wstring& name, const std::wstring& value)
{
    if (GetSettingsStore().TryWriteString(root_, key_, name, value)) return ERROR_SUCCESS;
    // The size counts the terminator, so "ab" is written as 6 bytes.
    return SetValue(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LONG KeyWriter::WriteDword(const std::wstring& name, DWORD value)
{
    if (GetSettingsStore().TryWriteDword(root_, key_, name, value)) return ERROR_SUCCESS;
    return SetValue(name, REG_DWORD, &value, sizeof(value));
}

LONG KeyWriter::SetValue(const std::wstring& name, DWORD type, const void* data, DWORD bytes)
{
    // A key that could not be made is tried again for the next value, as its own write would.
    LONG result = ERROR_SUCCESS;
    // handle_ is opened on the first value written through this writer and reused for the later
    // ones.
    if (!handle_) result = OpenKeyForWrite(root_, key_, view_, handle_);
    if (result == ERROR_SUCCESS)
        result = RegSetValueExW(handle_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    LogRegistryFailure(L"writing", root_, key_, &name, result);
    return result;
}
