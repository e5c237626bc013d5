#include "app/run_lock.h"

#include <windows.h>

bool RunLock::Acquire(const std::wstring& installFolder, unsigned long waitMilliseconds)
{
    const DWORD start = GetTickCount();
    if (machine_.Acquire(waitMilliseconds) == MachineLockResult::Busy) return false;
    const DWORD waited = GetTickCount() - start;
    const DWORD left = waited < waitMilliseconds ? waitMilliseconds - waited : 0;
    if (folder_.Acquire(installFolder, left)) return true;
    machine_.Release();
    return false;
}
