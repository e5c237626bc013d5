#pragma once
// Deletion of the installed files and folders named by the list.

#include <string>
#include <vector>

// Deletes every entry that lies inside the install folder (which ends in a backslash), in passes
// until one deletes nothing, so that a folder listed before its contents goes once it is empty.
// The tool's own file and "Uninstall.lst" are left for later. A file that cannot be deleted is
// renamed to "<name>.<N>.tmp" (the first free N) and handed to the system for deletion at the next
// restart; the result tells whether that happened.
bool RemoveInstalledFiles(const std::vector<std::wstring>& entries, const std::wstring& installFolder,
                          const std::wstring& toolPath);

// "<path>.<N>.tmp" for the first N from 0 to 999 under which nothing exists; N = 999 when all do.
std::wstring ParkingName(const std::wstring& path);
