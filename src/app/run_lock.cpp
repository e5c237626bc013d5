/*
 * Takes the machine mutex first, then the folder lock, within one shared wait.
 */
#include "app/run_lock.h"

#include <windows.h>

FolderLock::Result RunLock::Acquire(const std::wstring& installFolder, unsigned long waitMilliseconds)
{
    const DWORD start = GetTickCount();
    // Foreign goes on: the folder lock alone then keeps runs apart.
    if (machine_.Acquire(waitMilliseconds) == MachineLockResult::Busy) return FolderLock::Result::Busy;
    const DWORD waited = GetTickCount() - start;
    // With a 10000 ms wait and 3000 ms spent on the mutex, the folder lock gets 7000 ms, or 0 if
    // the mutex used all of it.
    const DWORD left = waited < waitMilliseconds ? waitMilliseconds - waited : 0;
    const FolderLock::Result result = folder_.Acquire(installFolder, left);
    // A run that fails to get the folder lock gives the mutex back, so it holds neither part.
    if (result != FolderLock::Result::Taken) machine_.Release();
    return result;
}
