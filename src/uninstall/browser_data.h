#pragma once
// The archiver's browser data, kept in the temporary folder.

#include <string>

// Deletes the folder "Korvid.exe.WebView2" in the temporary folder with everything in it, through
// handles (fs/held_entries.h), but only when it is a real folder: a file of that name, a junction
// or another reparse point stays. A run with full rights deletes it only when an administrator or
// the system owns it.
void RemoveBrowserDataFolder();

// The folder RemoveBrowserDataFolder would delete, by the same checks; empty when none.
std::wstring BrowserDataFolderToRemove();
