#pragma once
// The list of installed files, Uninstall.lst: one path per line, relative to the install folder,
// in the ANSI code page, or in UTF-16 or UTF-8 with a byte-order mark.

#include <string>
#include <vector>

// The entries of the list's bytes: decoded as the settings file is (fs/text_file.h), lines split at
// LF, each read whole whatever its length and trimmed at the end; empty lines and lines holding a
// zero are left out.
std::vector<std::wstring> ParseInstallList(const std::string& bytes);

// True when the list's text holds more than blanks and line breaks: a list that gives no entry
// although it does was written in a form this reader does not know.
bool ListHoldsText(const std::string& bytes);

// Whether the entry, appended to the install folder, names something inside that folder: no
// leading separator (root, network or device paths), no drive letter or stream name (no colon at
// all), no component made of dots and spaces only (such as ".."), no empty entry.
bool IsEntryInsideFolder(const std::wstring& entry);

// The folders an entry passes through on its way to its last component ("a\b\c" passes through
// "a" and "a\b"), as prefixes of the entry; none for an entry of one component.
std::vector<std::wstring> FoldersPassedThrough(const std::wstring& entry);
