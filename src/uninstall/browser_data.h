#pragma once
// The archiver's browser data, kept in the temporary folder.

// Deletes the folder "Korvid.exe.WebView2" in the temporary folder with everything in it, but only
// when it is a real folder: a file of that name, a junction or another reparse point stays.
void RemoveBrowserDataFolder();
