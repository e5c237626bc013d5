#pragma once
// The deletions the system carries out at the next restart, as programs hand them over.

#include <string>
#include <vector>

namespace harness {

// The paths waiting to be deleted at the next restart ("\??\C:\..." as the system keeps them).
std::vector<std::wstring> PendingDeletions();
// True when the path (a plain full path) waits to be deleted at the next restart.
bool IsPendingDeletion(const std::wstring& path);

}  // namespace harness
