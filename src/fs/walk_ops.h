#pragma once
// The single-entry operations of file_ops.h for walks over many entries that are expected to fail
// now and then (in use, not empty, already gone). The second attempt in the extended-length form is
// made only when it can reach what the plain form could not: for a path too long for the plain
// form. A path whose plain form names another entry goes to the extended form at once, as always.
//
// The two deletions hold the entry through the handle of the folder that holds it and delete it
// by that handle (held_entries.h), whatever its attributes: a link in the entry's place is never
// deleted through, and a file is never taken for a folder or the other way round.

#include <cstdint>
#include <string>

#include "fs/file_result.h"

uint32_t GetAttributesInWalk(const std::wstring& path);
FileResult ClearAttributesInWalk(const std::wstring& path);
// A link in the entry's place, or a folder where a file is asked for (or the other way round),
// gives kLinkRefused or ERROR_DIRECTORY / ERROR_ACCESS_DENIED, and nothing is done.
FileResult DeleteFileInWalk(const std::wstring& path);
FileResult RemoveEmptyFolderInWalk(const std::wstring& path);
