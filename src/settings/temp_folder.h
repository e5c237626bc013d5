#pragma once
// The folder for the uninstaller's script and the archiver's browser data.

#include <string>

// The "TempFolder" path setting (key "Paths") with environment references expanded, when it names
// an existing entry; else the system's temporary folder. Ends in a backslash.
std::wstring GetTemporaryFolder();
// The system's temporary folder, or "\kbxtemp\" when the system gives none that fits.
std::wstring SystemTemporaryFolder();
