#pragma once
// Folder scans: the entries that match a pattern, one at a time, with "." and ".." left out.

#include <cstdint>
#include <string>

#include "util/unique_resource.h"

struct FoundEntry {
    std::wstring name;  // full path: the pattern with its name part replaced by the found name
    uint64_t size = 0;
    uint32_t attributes = 0;
    bool isFolder = false;
    bool isReparsePoint = false;
    // The last step failed for a reason other than finding nothing (more).
    bool error = false;
};

class FolderScan {
public:
    // The next call of Next starts a new search with this pattern.
    void SetPattern(const std::wstring& pattern);
    // The next entry; false when there is none (see FoundEntry::error).
    bool Next(FoundEntry& entry);

private:
    std::wstring pattern_;
    bool firstCall_ = true;
    UniqueFindHandle search_;
};

// The entry a path without wildcards names; false when there is none or the path has wildcards.
bool FindSingle(const std::wstring& path, FoundEntry& entry);
