#include "integration/extension_records.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/archive_types.h"
#include "settings/key_writer.h"
#include "settings/product_key.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/text_compare.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kExistValue[] = L"Exist";
const wchar_t kTypeValue[] = L"Type";
// Records of earlier versions have none and read as REG_SZ.
const wchar_t kTypeKindValue[] = L"TypeKind";
const wchar_t kTemplateValue[] = L"ShellNew";

// An absolute key, so that it can never be taken for an entry of a settings file.
std::wstring MachineSetupKey() { return std::wstring(L"\\") + kProductKey + L"\\Setup"; }
std::wstring MachineRecordKey(const std::wstring& extension) { return MachineSetupKey() + L"\\" + extension; }

// "Exist" is written first by every version, and the user's key also holds the user's choice
// "Set" without any record.
bool HasRecord(HKEY root, const std::wstring& key) { return ValueLength(root, key, kExistValue) != 0; }

void ReadRecordAt(HKEY root, const std::wstring& key, ExtensionRecord& record)
{
    record.existed = ReadDword(root, key, kExistValue, 1) != 0;
    ReadStringValue(root, key, kTypeValue, record.className, L"");
    record.kind = ReadDword(root, key, kTypeKindValue, REG_SZ);
    record.hasTemplate = ValueLength(root, key, kTemplateValue) != 0;
    record.newFileTemplate.clear();
    if (record.hasTemplate) ReadStringValue(root, key, kTemplateValue, record.newFileTemplate, L"");
}

bool WriteRecordAt(HKEY root, const std::wstring& key, const ExtensionRecord& record)
{
    KeyWriter writer(root, key);
    bool written = writer.WriteDword(kExistValue, record.existed ? 1 : 0) == ERROR_SUCCESS;
    written = written && writer.WriteString(kTypeValue, record.className) == ERROR_SUCCESS;
    written = written && writer.WriteDword(kTypeKindValue, record.kind) == ERROR_SUCCESS;
    if (record.hasTemplate) written = written && writer.WriteString(kTemplateValue, record.newFileTemplate) == ERROR_SUCCESS;
    return written;
}

// The spelling every record is looked up by: the extensions of the archive types are lower case,
// and the settings file's names are compared exactly.
std::wstring LookupSpelling(const wchar_t* extension)
{
    std::wstring spelling(extension);
    for (wchar_t& c : spelling)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return spelling;
}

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
    const std::wstring settingsKey = ExtensionSetupKey(LookupSpelling(extension));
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

bool MachineRecordsKept()
{
    // A file beside the program holds the records for every account, and the registry's product key
    // is not this installation's then. A file in the user's roaming folder is seen by that user
    // only: an uninstall by anyone else would find no previous owner there.
    SettingsStore& store = GetSettingsStore();
    return !store.IsPortable() || !store.FileBesideProgram();
}

bool ReadExtensionRecord(const std::wstring& extension, ExtensionRecord& record)
{
    record = ExtensionRecord();
    // The machine's record is the newer one: every take-over since it exists writes it, while a
    // user's record may be left from an installation another account has removed since.
    const std::wstring machine = MachineRecordKey(extension);
    if (MachineRecordsKept() && HasRecord(HKEY_LOCAL_MACHINE, machine)) {
        ReadRecordAt(HKEY_LOCAL_MACHINE, machine, record);
        record.source = L"the machine's record";
        return true;
    }
    const std::wstring user = ExtensionSetupKey(extension);
    if (!HasRecord(HKEY_CURRENT_USER, user)) return false;
    ReadRecordAt(HKEY_CURRENT_USER, user, record);
    record.source = GetSettingsStore().IsPortable() ? L"the settings file" : L"the user's record";
    return true;
}

bool WriteExtensionRecord(const std::wstring& extension, const ExtensionRecord& record)
{
    const std::wstring machine = MachineRecordKey(extension);
    if (MachineRecordsKept() && !WriteRecordAt(HKEY_LOCAL_MACHINE, machine, record)) {
        // A record in part would stand for the whole one at the give-back.
        DeleteKeyTree(HKEY_LOCAL_MACHINE, machine);
        return false;
    }
    WriteRecordAt(HKEY_CURRENT_USER, ExtensionSetupKey(extension), record);
    return true;
}

void KeepExtensionRecordForMachine(const std::wstring& extension)
{
    const std::wstring user = ExtensionSetupKey(extension);
    if (!MachineRecordsKept() || HasRecord(HKEY_LOCAL_MACHINE, MachineRecordKey(extension)) ||
        !HasRecord(HKEY_CURRENT_USER, user))
        return;
    ExtensionRecord record;
    ReadRecordAt(HKEY_CURRENT_USER, user, record);
    if (!WriteRecordAt(HKEY_LOCAL_MACHINE, MachineRecordKey(extension), record))
        DeleteKeyTree(HKEY_LOCAL_MACHINE, MachineRecordKey(extension));
}

void DeleteMachineExtensionRecords()
{
    if (!MachineRecordsKept()) return;
    DeleteKeyTree(HKEY_LOCAL_MACHINE, MachineSetupKey());
    DeleteKey(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kProductKey);
}

namespace {

// Read from the registry itself: while the file is in use, the registry helpers answer from it.
void CarryRecordsFrom(SettingsStore& store, HKEY root)
{
    UniqueHkey setup;
    const std::wstring setupPath = ProductKeyPath(root, L"Setup");
    if (RegOpenKeyExW(root, setupPath.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, setup.put()) != ERROR_SUCCESS) return;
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

}  // namespace

void CarryExtensionRecordsIntoSettingsFile()
{
    SettingsStore& store = GetSettingsStore();
    if (!store.IsPortable()) return;
    // The machine's records first, as they are read first: a value the file holds already is not
    // carried again. Both are the user's in the file, which every account's run reads.
    CarryRecordsFrom(store, HKEY_LOCAL_MACHINE);
    CarryRecordsFrom(store, HKEY_CURRENT_USER);
}
