#pragma once
// The optional language folder: a user setting that moves the language files (and the documents
// and help file opened by setup) out of the executable's folder, file by file.

#include <string>

// The read-only marker that switches the lookup on in a build: on only when it holds the digit 1.
extern const char kLanguageFolderMarker[];

// The default path, or the file of the same name in the language folder when the lookup is on,
// the folder is set and the file exists there.
std::wstring ResolveLanguagePath(const std::wstring& defaultPath);

// The same with a given marker text, for builds and tests that switch the lookup on.
std::wstring ResolveLanguagePathWithMarker(const char* marker, const std::wstring& defaultPath);
