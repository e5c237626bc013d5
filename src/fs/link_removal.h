#pragma once
// Removal of a link (a junction, a symbolic link or another reparse point) as the link itself.

#include <string>

// Deletes the reparse point at the path, never what it leads to. The entry is opened relative to
// the folder that holds it, as the link itself, and deleted through that handle only when the
// handle shows a reparse point: a system that opens what the link leads to instead (Wine does, and
// removing the link by name there removes an empty target folder, or the target file) leaves the
// link in place. False when nothing was deleted.
bool DeleteLinkItself(const std::wstring& path);
