#pragma once
// Shared by the shell-integration tests: the probe that runs one operation in a process of its own
// (under a Windows version chosen for it), registry reads in either view, and the clean-up of every
// registration the operations make.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/folder_link.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/saved_registry_value.h"
#include "harness/shell_folder.h"
#include "harness/windows_version.h"

namespace shelltest {

struct ProbeReport {
    bool finished = false;
    bool windows11 = false;
    bool result = false;
    unsigned versionWord = 0;
};

// A fresh folder C:\korvid-tests\<name> holding a copy of the probe (and whatever the test adds):
// the program's folder as the operations see it.
class ProbeFolder {
public:
    explicit ProbeFolder(const std::wstring& name);
    const std::wstring& Path() const { return folder_; }
    std::wstring File(const std::wstring& name) const;
    // Creates a small file in the folder (a stand-in for an installed file).
    bool AddFile(const std::wstring& name, const std::string& bytes = "x") const;
    // Runs "shell_probe <arguments>" from this folder, in this folder, and waits for it.
    ProbeReport Run(const std::wstring& arguments) const;
    // Starts the same run without waiting, for a probe whose windows the test answers.
    std::unique_ptr<harness::RunningProgram> Start(const std::wstring& arguments) const;

private:
    std::wstring folder_;
};

// The Windows version the probe sees, for as long as the object lives.
class VersionScenario {
public:
    enum Kind { WindowsXp, Windows10, Windows11 };
    explicit VersionScenario(Kind kind);

private:
    harness::WindowsVersionScenario scenario_;
};

// The value's text, or nothing when the key or the value is missing. view: 0 or KEY_WOW64_32KEY.
std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view = 0);
std::optional<DWORD> ReadNumber(HKEY root, const std::wstring& key, const std::wstring& name);
using harness::KeyExists;
// Every key, value type and value below the key, as text (empty when the key is missing).
std::wstring DumpKey(HKEY root, const std::wstring& key, REGSAM view = 0);
// DumpKey of every key the shell operations write, both views where it matters.
std::wstring DumpShellRegistrations();

struct ShortcutProperties {
    bool loaded = false;
    std::wstring target;
    std::wstring arguments;
    std::wstring workingFolder;
    std::wstring description;
    std::wstring icon;
    int iconIndex = -1;
    WORD hotKey = 0;
};

// A shortcut file read back through the shell's link object (COM initialised by the caller).
ShortcutProperties ReadShortcut(const std::wstring& file);
bool SetShortcutHotKey(const std::wstring& file, WORD hotKey);
bool SetShortcutTarget(const std::wstring& file, const std::wstring& target);
// A new shortcut to the target with nothing else set, as a user or an earlier version leaves one.
bool MakeShortcut(const std::wstring& file, const std::wstring& target);
using harness::MakeFolderLink;
using harness::RemoveFolderLink;
using harness::ShellFolder;
// The names of the files (not folders) in a folder.
std::vector<std::wstring> FileNames(const std::wstring& folder);
bool Exists(const std::wstring& path);
void RemoveFolder(const std::wstring& folder);

// Removes every registration the operations can leave (both builds, Default Programs, App Paths,
// the machine's product key, the user's package setting).
void CleanShellRegistrations();

const wchar_t kClassId32[] = L"{6F2A9C14-3D7C-4E58-B1A0-5C8E27D4F913}";
const wchar_t kClassId64[] = L"{6F2A9C14-3D7B-4E58-B1A0-5C8E27D4F913}";
const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kAppPathsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe";

}  // namespace shelltest
