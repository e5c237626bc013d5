#pragma once
// Permanent deletion of a whole folder tree, without confirmation, progress or error windows.

#include <windows.h>

#include <string>

// Deletes the folder and everything in it. Does nothing unless the path names an existing folder
// that is not a reparse point, and never deletes a drive or share root. A junction or link met at
// any depth is removed as the link it is; what it leads to is never entered. Every entry is opened
// through the handle of the folder that holds it and deleted through its own handle (see
// held_entries.h), so that a folder replaced by a link meanwhile sends nothing elsewhere. Folders
// emptied on the way go too. Failures leave whatever could not be deleted.
//
// The result is ERROR_SUCCESS when the folder is gone; ERROR_DIRECTORY when the path names no
// folder it may delete (nothing there, a file, a link, a root); ERROR_DIR_NOT_EMPTY when part of
// the tree stays; otherwise the error that kept the folder from being opened. Callers that only
// tidy up may ignore it (the folder is what they look at afterwards).
DWORD DeleteFolderTree(const std::wstring& path);
