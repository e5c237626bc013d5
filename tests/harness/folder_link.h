#pragma once
// Folder links in the test prefix. Wine makes none of its own (its junction and symbolic-link calls
// fail or make nothing), but it reports a Linux symbolic link inside the prefix's drive as a reparse
// point, which is what a rule of "never pass through a link" has to be shown on.

#include <string>

namespace harness {

// A Linux symbolic link at the path (its folder exists) to the folder; false when it could not be
// made or Wine does not see it as a reparse point.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);
// A Linux symbolic link at the path to the file. Wine shows it as the file itself, not as a link.
bool MakeFileLink(const std::wstring& link, const std::wstring& target);
// Empties the folder and puts a link to the target in its place at once, as a user who owns a
// folder can turn it into a mount point; false when the link is not there afterwards.
bool ReplaceWithFolderLink(const std::wstring& folder, const std::wstring& target);
// Removes such a link (Wine's own calls cannot), leaving its target alone.
bool RemoveFolderLink(const std::wstring& link);

}  // namespace harness
