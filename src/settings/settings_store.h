#pragma once
// The settings back end: the registry, or the portable settings file "Korvid.ini" when one is
// present. Every registry helper offers its request here first. Each Try operation returns
// "handled": true means the request is answered (results are in the outputs) and the registry must
// not be touched; false means the caller goes to the registry.
//
// The file serves addresses under no root, the user or the machine root whose key is relative to
// the product key. For any other address, while a file is in use, its Global\Integration switch
// decides: off, the request is skipped and reported as done (reads give the default, existence
// checks false); on, it goes to the registry. Without a file nothing is handled here.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "settings/ini_entry_list.h"

class SettingsStore {
public:
    SettingsStore() = default;
    // Saves the file when one is in use.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool TryWriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value);
    bool TryWriteDword(HKEY root, const std::wstring& key, const std::wstring& name, uint32_t value);
    // Copies the value (or the default) into buffer, cut to capacity - 1 characters and terminated.
    bool TryReadString(HKEY root, const std::wstring& key, const std::wstring& name, wchar_t* buffer,
                       size_t capacity, const std::wstring& defaultValue);
    bool TryReadDword(HKEY root, const std::wstring& key, const std::wstring& name, uint32_t defaultValue,
                      uint32_t& value);
    // length: characters plus one for the terminator, or 0 when there is no such value.
    bool TryValueLength(HKEY root, const std::wstring& key, const std::wstring& name, size_t& length);
    // An empty name deletes the key: every value of it and of all keys below it.
    bool TryDelete(HKEY root, const std::wstring& key, const std::wstring& name);
    // Keys of the classes root never live in the file.
    bool TryKeyExists(const std::wstring& key, bool& exists);

    // Whether the registry outside the file may be changed; true without a file.
    bool IntegrationAllowed();
    // A settings file is in use.
    bool IsPortable();
    // The file in use lies beside the program, where every account's run reads it; a file in the
    // user's roaming folder is that user's alone.
    bool FileBesideProgram();
    const std::wstring& IniPath() const { return iniPath_; }

    // Writes the file back; true when it was written. Nothing is written without a file, with its
    // Global\SaveSettings switch off, or after ReleaseFile.
    bool Save();
    // The file is gone (the uninstall deleted it with the installed files): it is never written
    // again, while its entries still answer for the rest of the run.
    void ReleaseFile() { fileReleased_ = true; }

private:
    enum class Route { File, Registry, Skipped };

    void EnsureLoaded();
    Route RouteFor(HKEY root, const std::wstring& key);

    std::wstring iniPath_;
    IniEntryList entries_;
    bool loaded_ = false;
    bool loadAttempted_ = false;
    bool appDataSetting_ = true;
    bool integrationAllowed_ = true;
    bool saveSettings_ = true;
    bool fileReleased_ = false;
    bool besideProgram_ = false;
};

// The process-wide store, created on first use and saved when the process exits.
SettingsStore& GetSettingsStore();
// Puts another store in place (a new one when store is null) and hands back the previous one.
std::unique_ptr<SettingsStore> ReplaceSettingsStore(std::unique_ptr<SettingsStore> store);
