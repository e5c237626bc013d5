#pragma once
// Permanent deletion of a whole folder tree, without confirmation, progress or error windows.

#include <string>

// Deletes the folder and everything in it. Does nothing unless the path names an existing folder
// that is not a reparse point, and never deletes a drive or share root. A junction or link met at
// any depth is removed as the link it is; what it leads to is never entered. Every entry is opened
// through the handle of the folder that holds it and deleted through its own handle (see
// held_entries.h), so that a folder replaced by a link meanwhile sends nothing elsewhere. Folders
// emptied on the way go too. Failures leave whatever could not be deleted.
void DeleteFolderTree(const std::wstring& path);
