#include "loc/language_folder.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "util/unique_resource.h"

#ifndef KORVID_LANGUAGE_FOLDER_MARKER
#define KORVID_LANGUAGE_FOLDER_MARKER "LngFolder0"
#endif

const char kLanguageFolderMarker[] = KORVID_LANGUAGE_FOLDER_MARKER;

namespace {

const DWORD kFolderValueLimit = 65536;

// The "LanguageFolder" value, read directly (a portable settings file does not move it).
bool ReadLanguageFolder(std::wstring& folder)
{
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Korvid\\General", 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS) {
        return false;
    }
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), L"LanguageFolder", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
    DWORD chars = size < kFolderValueLimit ? size : kFolderValueLimit;
    std::vector<wchar_t> buffer(chars + 1, 0);
    DWORD bytes = chars * sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), L"LanguageFolder", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) != ERROR_SUCCESS) {
        return false;
    }
    DWORD length = bytes / sizeof(wchar_t);
    buffer[length < chars ? length : chars] = 0;
    folder = buffer.data();
    return true;
}

// Environment references are expanded only when the expansion succeeds and fits.
void ExpandFolder(std::wstring& folder)
{
    DWORD needed = ExpandEnvironmentStringsW(folder.c_str(), nullptr, 0);
    if (needed == 0) return;
    std::vector<wchar_t> expanded(needed, 0);
    DWORD written = ExpandEnvironmentStringsW(folder.c_str(), expanded.data(), needed);
    if (written != 0 && written <= needed) folder = expanded.data();
}

}  // namespace

std::wstring ResolveLanguagePathWithMarker(const char* marker, const std::wstring& defaultPath)
{
    if (std::strchr(marker, '1') == nullptr) return defaultPath;
    std::wstring folder;
    if (!ReadLanguageFolder(folder)) return defaultPath;
    ExpandFolder(folder);
    std::wstring candidate = JoinPath(folder, NamePart(defaultPath));
    return PathExists(candidate) ? candidate : defaultPath;
}

std::wstring ResolveLanguagePath(const std::wstring& defaultPath)
{
    // Read through a volatile pointer so that the marker stays a real test of the text in the
    // program's data, which a build step may patch, instead of being decided at compile time.
    const char* volatile marker = kLanguageFolderMarker;
    return ResolveLanguagePathWithMarker(marker, defaultPath);
}
