#pragma once
// The text of the portable settings file as a save writes it: UTF-16LE with its byte-order mark,
// one line per entry, sorted by name.

#include "fs/disk_file.h"
#include "settings/ini_entry_list.h"

// Writes the whole text at the file's position; true when every byte was written.
bool WriteIniText(DiskFile& file, const IniEntryList& entries);
