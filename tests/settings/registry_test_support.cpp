/*
 * Implements the test support in two layers: helpers that read, write and delete registry values
 * straight through the Win32 registry calls, so tests can check what the code under test left
 * behind, and file helpers that forward to the harness. Each raw helper takes an optional view
 * flag, which is combined with its access rights so the 32-bit registry view can be reached too.
 * SetUp and TearDown both run RemoveEverything and call ReplaceSettingsStore with nullptr, so no
 * keys, files or store carry over from one test to the next.
 */
#include "registry_test_support.h"

#include <shlobj.h>

#include "fs/path.h"
#include "harness/test_files.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/unique_resource.h"

const wchar_t kProductPath[] = L"Software\\Korvid";
const wchar_t kScratchPath[] = L"Software\\KorvidTest";

bool RawValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD& type, std::vector<BYTE>& data,
              REGSAM view)
{
    UniqueHkey key;
    // A key that cannot be opened gives false, just like a missing value.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, key.put()) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    // This first query passes no buffer and only learns the size in bytes.
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    data.assign(size, 0);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return false;
    // The second query sets size to the bytes it actually wrote, so the vector is trimmed to
    // match.
    data.resize(size);
    return true;
}

bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name, REGSAM view)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    return RawValue(root, path, name, type, data, view);
}

std::wstring RawString(HKEY root, const std::wstring& path, const std::wstring& name, REGSAM view)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!RawValue(root, path, name, type, data, view)) return L"<missing>";
    // Two zero bytes are appended so the data always ends in a wide zero, even when it was stored
    // without one; the text then stops at the first zero, so "PackTool.zip" stored with its
    // terminator reads back as itself.
    data.push_back(0);
    data.push_back(0);
    return reinterpret_cast<const wchar_t*>(data.data());
}

void RawSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value,
                  REGSAM view)
{
    UniqueHkey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                                             key.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

void RawDeleteTree(HKEY root, const std::wstring& path, REGSAM view)
{
    UniqueHkey key;
    // A missing key leaves nothing to delete.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | view, key.put()) != ERROR_SUCCESS) return;
    // A null subkey empties the key of its values and subkeys; the key itself is then deleted by
    // path, in the same view.
    RegDeleteTreeW(key.get(), nullptr);
    key.reset();
    RegDeleteKeyExW(root, path.c_str(), view, 0);
}

std::wstring BesideExecutable(const std::wstring& name) { return ExecutableSiblingPath(name); }

std::wstring RoamingFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    // The result is not checked; on failure the buffer starts zeroed, so the path is empty.
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer);
    return buffer;
}

std::string ReadBytes(const std::wstring& path) { return harness::ReadFileBytes(path); }

void WriteBytes(const std::wstring& path, const std::string& bytes) { harness::WriteFileBytes(path, bytes); }

std::string Utf16File(const std::wstring& text) { return harness::Utf16LeWithMark(text); }

void CleanSettingsTest::SetUp()
{
    RemoveEverything();
    FreshStore();
}

void CleanSettingsTest::TearDown()
{
    // The store saves as at exit before its file goes.
    ReplaceSettingsStore(nullptr);
    RemoveEverything();
    ReplaceSettingsStore(nullptr);
}

void CleanSettingsTest::FreshStore() { ReplaceSettingsStore(nullptr); }

void CleanSettingsTest::RemoveEverything()
{
    // Both roots and both views give four combinations, and each one has two paths to delete.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
            RawDeleteTree(root, kProductPath, view);
            RawDeleteTree(root, kScratchPath, view);
        }
    }
    DeleteFileW(IniPath().c_str());
    // The temporary name is removed as a file and also as a folder, because a save test blocks
    // that name with a directory.
    DeleteFileW((IniPath() + L".tmp").c_str());
    RemoveDirectoryW((IniPath() + L".tmp").c_str());
    std::wstring roaming = RoamingFolder() + L"\\Korvid";
    DeleteFileW((roaming + L"\\Korvid.ini").c_str());
    // This removes the folder only if it is empty.
    RemoveDirectoryW(roaming.c_str());
}
