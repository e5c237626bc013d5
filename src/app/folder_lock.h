#pragma once
// The install folder's half of the run lock: a file in the folder, held open without sharing for
// the whole run. Only administrators may make files in an install folder, so no unprivileged
// process can take it first, and the lock cannot be faked by an object of another kind. The file
// goes when its holder closes it or ends, so that it never keeps an uninstalled folder.

#include <string>

#include "util/unique_resource.h"

// The lock file's name in the install folder.
extern const wchar_t kFolderLockName[];

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Result {
        Taken,
        Busy,         // another run held the file for the whole time
        Unavailable,  // the file cannot be made at all (no rights to the folder, a folder of its name)
        Gone,         // the folder itself is gone: a run this one waited for removed the product
    };
    // Tries again until the time is up while another run holds the file; gives up at once when
    // nothing holds it and it cannot be made, since waiting would not change that.
    Result Acquire(const std::wstring& folder, unsigned long waitMilliseconds);
    void Release() { file_.reset(); }

private:
    UniqueFileHandle file_;
};
