#pragma once
// The list of installed files, Uninstall.lst: one path per line, relative to the install folder,
// in the ANSI code page.

#include <string>
#include <vector>

// The entries of the list's bytes: lines split at LF, each read whole whatever its length,
// converted from the ANSI code page and trimmed at the end; empty lines are left out.
std::vector<std::wstring> ParseInstallList(const std::string& bytes);

// Whether the entry, appended to the install folder, names something inside that folder: no
// leading separator (root, network or device paths), no drive letter or stream name (no colon at
// all), no component made of dots and spaces only (such as ".."), no empty entry.
bool IsEntryInsideFolder(const std::wstring& entry);

// The folders an entry passes through on its way to its last component ("a\b\c" passes through
// "a" and "a\b"), as prefixes of the entry; none for an entry of one component.
std::vector<std::wstring> FoldersPassedThrough(const std::wstring& entry);
