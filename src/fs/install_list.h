#pragma once
// The list of installed files, Uninstall.lst: one path per line, relative to the install folder,
// in the ANSI code page, or in UTF-16 or UTF-8 with a byte-order mark.

#include <string>
#include <vector>

#include "fs/disk_file.h"

// The list's file name in the install folder.
extern const wchar_t kInstallListName[];

enum class InstallListState { Read, Missing, Unopened };

struct InstallListText {
    InstallListState state = InstallListState::Missing;
    std::vector<std::wstring> entries;  // ParseInstallList of its bytes
    bool holdsText = false;             // ListHoldsText of its bytes
};

// Opens the list at path in `list` (others may go on writing it, nobody may delete it) and reads it
// whole. The file stays open, so that the list cannot go while a caller acts on its entries.
// Missing when nothing is there; Unopened when something is but cannot be opened or read.
InstallListText OpenInstallList(DiskFile& list, const std::wstring& path);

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
