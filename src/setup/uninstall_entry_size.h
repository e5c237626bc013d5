#pragma once
// The size the list of installed programs shows for the product: measured once, at setup.

#include <cstdint>
#include <string>

// The installed files in KiB, rounded up: every file that Uninstall.lst in the install folder
// names inside that folder, the list itself and the tool (executablePath). Each file is counted
// once, however often it is named; folders, links and entries that name nothing add nothing. A list
// that cannot be read leaves the list and the tool.
uint32_t InstalledFilesKib(const std::wstring& executablePath);
