#pragma once
// The user's temporary folder, where the archiver keeps its browser data.

#include <string>

// The "TempFolder" path setting (key "Paths") with environment references expanded, when it names
// an existing entry; else the system's temporary folder. Ends in a backslash.
std::wstring GetTemporaryFolder();
// The system's temporary folder, or "\kbxtemp\" when the system gives none that fits.
std::wstring SystemTemporaryFolder();
