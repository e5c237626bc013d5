#pragma once
// What the end-to-end tests of the run lock need to see and do: whether a run has reached the lock
// (it holds a handle to the machine-wide mutex: it waits for it or holds it), the lock's two parts
// taken by the test itself, and the end of an uninstall's self-deleting script.

#include <windows.h>

#include <string>

#include "harness/process_runner.h"
#include "util/unique_resource.h"

namespace run_lock_probe {

extern const wchar_t kMutexName[];     // as a program names it
extern const wchar_t kLockFileName[];  // in the install folder

// True once the process holds a handle to the machine-wide mutex; false when it has not within the
// time (or ended).
bool WaitUntilAtLock(const harness::RunningProgram& program, DWORD timeoutMilliseconds);

// The folder's lock file opened without sharing, as a run holds it.
UniqueFileHandle HoldLockFile(const std::wstring& folder);

// The next visible window of the process other than the one given; null after the time.
HWND WaitForWindowOf(const harness::RunningProgram& program, HWND other, DWORD timeoutMilliseconds);

// The uninstall scripts' folders now (each script goes with its folder).
size_t ScriptCount();
// Waits until no uninstall script other than the earlier ones is left and no Uninstall.exe runs.
bool WaitForScripts(size_t earlier, DWORD timeoutMilliseconds);

}  // namespace run_lock_probe
