#pragma once
// The script folders that uninstall runs ended before their script could finish (a killed task, a
// power loss) leave in the Windows Temp folder. The next uninstall removes those that are ours;
// a folder someone else made under our name form is never touched.

#include <windows.h>

#include <string>

// Whether the name has the form of a script folder, "Kbx$Uninstall<process id>.<number>"; the
// process id goes to makerId.
bool IsScriptFolderName(const std::wstring& name, DWORD& makerId);

// Whether a folder of this owner can have been made by an uninstall run: the administrators (whom
// our folders are given to), SYSTEM, or the account of this process when it runs as an
// administrator (a system that keeps no owners of its own reports the maker's account).
bool OwnerMakesScriptFolders(PSID owner);

// Removes each script folder whose maker process, and the interpreter it started, are gone and whose
// owner can have been a run of ours. A folder of a run still at work (its script may be running)
// stays.
void RemoveLeftoverScriptFolders();
