#pragma once
// The program's entry in the system's list of installed programs (under HKEY_LOCAL_MACHINE, never
// in a portable settings file), through which the system's removal function starts the
// uninstaller.

#include <windows.h>

#include <string>

// Its rows, and the command lines it holds (UninstallCommandLine, QuietUninstallCommandLine).
#include "integration/registration_table.h"

// The entry for the running program, named "Korvid " and the product's version text.
void WriteUninstallEntry();

// The entry for the uninstaller at executablePath (the rows of UninstallEntryRows). Every value is
// written on its own; one that cannot be written is skipped. An icon path already in the entry that names an existing file is
// kept. The size is that of the installed files now, the date today's local date.
void WriteUninstallEntryFor(const std::wstring& executablePath, const std::wstring& displayName);

// A date as the entry's "InstallDate" holds it: YYYYMMDD.
std::wstring InstallDateText(const SYSTEMTIME& date);
