#pragma once
// The program's entry in the system's list of installed programs (under HKEY_LOCAL_MACHINE, never
// in a portable settings file), through which the system's removal function starts the
// uninstaller.

#include <string>

// The entry for the running program, named "Korvid " and the product's version text.
void WriteUninstallEntry();

// The entry for the uninstaller at executablePath. Every value is written on its own; one that
// cannot be written is skipped. An icon path already in the entry that names an existing file is
// kept.
void WriteUninstallEntryFor(const std::wstring& executablePath, const std::wstring& displayName);

// The command line that starts the uninstaller: the path, quoted when it holds a blank.
std::wstring UninstallCommandLine(const std::wstring& executablePath);
