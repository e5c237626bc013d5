#pragma once
// Permanent deletion of a whole folder tree, without confirmation, progress or error windows.

#include <string>

// Deletes the folder and everything in it. Does nothing unless the path names an existing folder
// that is not a reparse point (a junction or a link is never followed), and never deletes a drive
// or share root. Failures leave whatever could not be deleted.
void DeleteFolderTree(const std::wstring& path);
