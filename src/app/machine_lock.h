#pragma once
// The machine-wide half of the run lock: a mutex in the global namespace, so that runs of other
// install folders, sessions and users are seen too. Any process may make an object of that name
// first, so the mutex counts only when it is provably one of ours: owned by the administrators or
// the system, and open to nobody else. A name taken by anything else is left alone; the folder's
// lock file then still keeps runs of the install folder apart.

#include "util/unique_resource.h"

enum class MachineLockResult {
    Held,     // this run holds the mutex
    Busy,     // another run held it for the whole time
    Foreign,  // the name belongs to an object that is not ours: there is no machine-wide lock
};

class MachineLock {
public:
    MachineLock() = default;
    ~MachineLock();
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

    MachineLockResult Acquire(unsigned long waitMilliseconds);
    void Release();

private:
    UniqueHandle mutex_;
    bool held_ = false;
};

// The mutex's name in the global namespace.
extern const wchar_t kMachineLockName[];
// Whether an object with this handle (opened with READ_CONTROL) is owned by the administrators or
// the system and grants access to nobody else.
bool IsTrustedLockObject(HANDLE object);
