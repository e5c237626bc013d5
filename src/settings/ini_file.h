#pragma once
// The portable settings file on disk: where it is, reading it into entries and writing them back.

#include <string>

#include "settings/ini_entry_list.h"

extern const wchar_t kIniFileName[];

// "Korvid.ini" beside the executable, else in the roaming product folder when that folder exists.
// False when no file is at the chosen path; path is set in any case.
bool FindIniFile(std::wstring& path);

// Appends the file's entries in file order; lines the format ignores are skipped. False when the
// file cannot be read.
bool LoadIniEntries(const std::wstring& path, IniEntryList& entries);

// Writes the entries sorted by name, in UTF-16LE with its byte-order mark. The text goes to a
// temporary file beside the target, is flushed to disk, and only then replaces the target, which
// keeps its attributes and permissions; a failure on the way leaves the previous file as it was.
// When another program holds the file so that it cannot be replaced but may be written, the text
// is written into the file itself instead. A read-only file is left alone, and so is any file
// when the entries came from a text with bytes LoadIniEntries could not decode. True when saved.
bool SaveIniEntries(const std::wstring& path, const IniEntryList& entries);

// The name the text is written to before it replaces the file at path.
std::wstring IniTempPath(const std::wstring& path);
