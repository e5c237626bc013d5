#pragma once
// A folder of the uninstall script's own, made fresh for one run, that only administrators and
// SYSTEM can change. The script runs elevated after the tool has exited; in a folder that the
// user's own programs can write to (the user's temporary folder), they could rewrite it meanwhile.

#include <string>

#include "util/unique_resource.h"

// The security descriptor given to the folder at its creation: owned by the administrators, a protected access list (nothing
// inherited from the parent; inherited by whatever is made in it) that lets only administrators and
// SYSTEM change the folder, and takes from its owner the implicit right to rewrite that list. Null
// when it cannot be made.
UniqueLocalMemory RestrictedFolderSecurity();

// Creates the folder with RestrictedFolderSecurity. Fails, changing nothing, when an entry of that
// name exists.
bool CreateRestrictedFolder(const std::wstring& path);

// Where the script's folders are made: the Temp folder of the system's Windows folder, where users
// may add entries but cannot remove or rename those of others. False when it is missing.
bool ScriptFolderParent(std::wstring& out);

// Where the number in a script folder's name comes from: the system's random generator. A test puts
// its own in place to know the names that will be tried; null puts the system's back. Returns the
// source that was in place.
using FolderNumberSource = unsigned long (*)(int attempt);
FolderNumberSource ReplaceFolderNumberSource(FolderNumberSource source);

// A new restricted folder "Kbx$Uninstall<process id>.<random number>" under ScriptFolderParent; a
// name that exists already is never used.
bool MakeScriptFolder(std::wstring& out);
