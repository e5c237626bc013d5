#pragma once
// One setup or uninstall at a time on the machine, whoever starts it and in whichever session:
// two runs that interleave would leave what neither of them meant.

#include "util/unique_resource.h"

class RunLock {
public:
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Waits up to the time for a run in progress to end; false when it is still running then.
    // Where no lock can be had at all (no named objects), the run goes ahead.
    bool Acquire(unsigned long waitMilliseconds);

private:
    UniqueHandle mutex_;
    bool held_ = false;
};
