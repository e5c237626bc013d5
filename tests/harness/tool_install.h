#pragma once
// Puts a copy of the built tool into a fresh folder of the test prefix, so that each end-to-end
// test has its own install folder.

#include <string>

namespace harness {

// The built Uninstall.exe, named by the KORVID_TOOL environment variable (a Linux or Windows path).
std::wstring BuiltToolPath();
// A new, empty folder C:\korvid-tests\<name> (removed first if present).
std::wstring FreshFolder(const std::wstring& name);
// Copies the built tool into the folder under the file name; returns the copy's path (empty on
// failure).
std::wstring InstallTool(const std::wstring& folder, const std::wstring& fileName = L"Uninstall.exe");

}  // namespace harness
