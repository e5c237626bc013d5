#include "loc/language_folder.h"

#include <windows.h>

#include <cstring>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "util/environment.h"
#include "util/registry_text.h"

#ifndef KORVID_LANGUAGE_FOLDER_MARKER
#define KORVID_LANGUAGE_FOLDER_MARKER "LngFolder0"
#endif

const char kLanguageFolderMarker[] = KORVID_LANGUAGE_FOLDER_MARKER;

namespace {

const DWORD kFolderValueLimit = 65536;

// The "LanguageFolder" value, read directly (a portable settings file does not move it).
bool ReadLanguageFolder(std::wstring& folder)
{
    return ReadRegistryText(HKEY_CURRENT_USER, L"Software\\Korvid\\General", L"LanguageFolder", kFolderValueLimit,
                            folder);
}

}  // namespace

std::wstring ResolveLanguagePathWithMarker(const char* marker, const std::wstring& defaultPath)
{
    if (std::strchr(marker, '1') == nullptr) return defaultPath;
    std::wstring folder;
    if (!ReadLanguageFolder(folder)) return defaultPath;
    ExpandEnvironmentReferences(folder);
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
