#pragma once
// Puts a copy of the built tool into a fresh folder of the test prefix, so that each end-to-end
// test has its own install folder.

#include <string>

namespace harness {

// A path handed over by the test runner in an environment variable, as a Windows path (a Linux path
// is mapped to Wine's Z: drive); empty when the variable is not set.
std::wstring PathFromEnvironment(const wchar_t* variable);
// The built Uninstall.exe, named by the KORVID_TOOL environment variable.
std::wstring BuiltToolPath();
// A new, empty folder C:\korvid-tests\<name> (removed first if present).
std::wstring FreshFolder(const std::wstring& name);
// Copies the built tool into the folder under the file name; returns the copy's path (empty on
// failure).
std::wstring InstallTool(const std::wstring& folder, const std::wstring& fileName = L"Uninstall.exe");

}  // namespace harness
