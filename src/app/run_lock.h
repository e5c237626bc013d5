#pragma once
// One setup or uninstall at a time: two runs that interleave would leave what neither of them
// meant. The lock has two parts, taken in this order and given up together: the machine-wide
// mutex, seen by runs of every install folder, session and user, and the install folder's lock
// file, which no unprivileged process can take or fake. A run never goes on without the folder's
// lock; when the mutex's name has been taken by something that is not ours, the folder's lock is
// all there is.

#include <string>

#include "app/folder_lock.h"
#include "app/machine_lock.h"

class RunLock {
public:
    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Waits up to the time, in all, for a run in progress to end. Busy when it is still running
    // then; Unavailable at once when the install folder's lock cannot be made while no run holds it.
    FolderLock::Result Acquire(const std::wstring& installFolder, unsigned long waitMilliseconds);
    // Gives up the folder's part alone, whose file would keep an uninstalled folder; the mutex
    // still keeps every other run out.
    void ReleaseFolder() { folder_.Release(); }

private:
    // Given up in the reverse order of taking: the folder's lock first.
    MachineLock machine_;
    FolderLock folder_;
};
