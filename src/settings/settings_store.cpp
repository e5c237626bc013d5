/*
 * Loads the portable settings file lazily and routes each request to the file, to nowhere, or back
 * to the caller's registry code. Every Try method goes through RouteFor, which loads once and
 * picks the route from the address and the Integration switch. Writes and deletions change only
 * the in-memory entries; the file is written by Save, which the destructor calls.
 */
#include "settings/settings_store.h"

#include <optional>
#include <string_view>

#include "fs/path.h"
#include "settings/ini_entry_name.h"
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "util/text_buffer.h"
#include "util/text_compare.h"

namespace {

// The section of the file that holds the three switches read at load.
const wchar_t kGlobalKey[] = L"Global";

void CopyTruncated(wchar_t* buffer, size_t capacity, std::wstring_view text)
{
    if (capacity == 0) return;
    size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    text.copy(buffer, length);
    buffer[length] = 0;
}

}  // namespace

SettingsStore::~SettingsStore() { Save(); }

void SettingsStore::EnsureLoaded()
{
    // loadAttempted_ is set before the search, so a missing or unreadable file is looked for only
    // once per store.
    if (loaded_ || loadAttempted_) return;
    loadAttempted_ = true;
    std::wstring path;
    if (!FindIniFile(path) || !LoadIniEntries(path, entries_)) {
        // A failed load leaves no entries and loaded_ false, so RouteFor sends every request to
        // the registry.
        entries_.Clear();
        return;
    }
    iniPath_ = path;
    loaded_ = true;
    // A case-insensitive match against the path beside the executable; any other location counts
    // as not beside the program.
    besideProgram_ = CompareTextNoCase(path.c_str(), ExecutableSiblingPath(kIniFileName).c_str()) == 0;
    uint32_t appData = 1;
    uint32_t integration = 1;
    uint32_t saveSettings = 1;
    // loaded_ is already true, so these reads go through RouteFor to the file. A missing switch
    // reads as 1 and any nonzero number counts as on, so Integration=5 turns integration on and is
    // saved back as 1.
    TryReadDword(nullptr, kGlobalKey, L"AppData", 1, appData);
    TryReadDword(nullptr, kGlobalKey, L"Integration", 1, integration);
    TryReadDword(nullptr, kGlobalKey, L"SaveSettings", 1, saveSettings);
    appDataSetting_ = appData != 0;
    integrationAllowed_ = integration != 0;
    saveSettings_ = saveSettings != 0;
    // The saved file always holds all three as plain 0 or 1.
    TryWriteDword(nullptr, kGlobalKey, L"AppData", appDataSetting_ ? 1 : 0);
    TryWriteDword(nullptr, kGlobalKey, L"Integration", integrationAllowed_ ? 1 : 0);
    TryWriteDword(nullptr, kGlobalKey, L"SaveSettings", saveSettings_ ? 1 : 0);
}

SettingsStore::Route SettingsStore::RouteFor(HKEY root, const std::wstring& key)
{
    EnsureLoaded();
    if (!loaded_) return Route::Registry;
    if (IsIniAddress(root, key)) return Route::File;
    return integrationAllowed_ ? Route::Registry : Route::Skipped;
}

bool SettingsStore::TryWriteString(HKEY root, const std::wstring& key, const std::wstring& name,
                                   const std::wstring& value)
{
    Route route = RouteFor(root, key);
    // Only the File route stores anything. A skipped write is dropped but still reported as
    // handled, so the registry stays untouched.
    if (route == Route::File) entries_.Set(IniEntryName(root, key, name), value, IniValueKind::Quoted);
    return route != Route::Registry;
}

bool SettingsStore::TryWriteDword(HKEY root, const std::wstring& key, const std::wstring& name, uint32_t value)
{
    Route route = RouteFor(root, key);
    if (route == Route::File) entries_.Set(IniEntryName(root, key, name), IniNumberText(value), IniValueKind::Plain);
    return route != Route::Registry;
}

bool SettingsStore::TryReadString(HKEY root, const std::wstring& key, const std::wstring& name, wchar_t* buffer,
                                  size_t capacity, const std::wstring& defaultValue)
{
    Route route = RouteFor(root, key);
    if (route == Route::Registry) return false;
    // A skipped read finds no entry and so yields the default, just as a missing file entry does.
    std::optional<IniEntry> entry =
        route == Route::File ? entries_.Find(IniEntryName(root, key, name)) : std::nullopt;
    CopyTruncated(buffer, capacity, entry ? entry->value : std::wstring_view(defaultValue));
    return true;
}

bool SettingsStore::TryReadDword(HKEY root, const std::wstring& key, const std::wstring& name,
                                 uint32_t defaultValue, uint32_t& value)
{
    Route route = RouteFor(root, key);
    if (route == Route::Registry) return false;
    std::optional<IniEntry> entry =
        route == Route::File ? entries_.Find(IniEntryName(root, key, name)) : std::nullopt;
    value = entry ? ParseIniNumber(entry->value) : defaultValue;
    return true;
}

bool SettingsStore::TryValueLength(HKEY root, const std::wstring& key, const std::wstring& name, size_t& length)
{
    Route route = RouteFor(root, key);
    if (route == Route::Registry) return false;
    std::optional<IniEntry> entry =
        route == Route::File ? entries_.Find(IniEntryName(root, key, name)) : std::nullopt;
    // Counts the terminator as the registry size does, so an entry "abc" gives 4.
    length = entry ? entry->value.size() + 1 : 0;
    return true;
}

bool SettingsStore::TryDelete(HKEY root, const std::wstring& key, const std::wstring& name)
{
    Route route = RouteFor(root, key);
    if (route == Route::File) {
        std::wstring entryName = IniEntryName(root, key, name);
        // An empty name stands for the key itself: every entry whose name starts with the key's
        // entry name is removed, which covers its values and its subkeys.
        if (name.empty()) {
            entries_.RemoveNamesStartingWith(entryName);
        } else {
            entries_.RemoveName(entryName);
        }
    }
    return route != Route::Registry;
}

bool SettingsStore::TryKeyExists(const std::wstring& key, bool& exists)
{
    (void)key;
    EnsureLoaded();
    // With no file, or with Integration on, the registry answers; otherwise every classes key is
    // reported absent.
    if (!loaded_ || integrationAllowed_) return false;
    exists = false;
    return true;
}

bool SettingsStore::IntegrationAllowed()
{
    EnsureLoaded();
    return integrationAllowed_;
}

bool SettingsStore::IsPortable()
{
    EnsureLoaded();
    return loaded_;
}

bool SettingsStore::FileBesideProgram()
{
    EnsureLoaded();
    return loaded_ && besideProgram_;
}

bool SettingsStore::Save()
{
    if (!loaded_ || !saveSettings_ || fileReleased_) return false;
    return SaveIniEntries(iniPath_, entries_);
}
