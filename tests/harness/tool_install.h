#pragma once
// Puts a copy of the built tool into a fresh folder of the test prefix, so that each end-to-end
// test has its own install folder.

#include <string>

#include "harness/process_runner.h"

namespace harness {

// A setup command line that makes the three shortcuts and nothing else: no archive type, no shell
// extension (the settings are the preset's, as in a silent run).
extern const wchar_t kShortcutsOnly[];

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

// The tool in C:\korvid-tests\<name>\<folderName> (the folder made with its name exactly as given,
// a trailing blank kept), and a temporary folder <tempName> of its own beside it for its runs.
struct ToolInstall {
    explicit ToolInstall(const std::wstring& name, const std::wstring& folderName = L"Korvid",
                         const std::wstring& tempName = L"temp");

    std::wstring Path(const std::wstring& entry) const { return folder + L"\\" + entry; }
    // For a run: no self-extractor's command line, TMP and TEMP naming the temporary folder.
    EnvironmentChanges Environment() const;

    std::wstring root;
    std::wstring folder;
    std::wstring temp;
    std::wstring tool;
};

}  // namespace harness
