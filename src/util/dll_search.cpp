#include "util/dll_search.h"

#include <windows.h>

namespace {

using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

const DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

template <typename Fn>
Fn LookUp(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void HardenDllSearch()
{
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (!kernel) return;
    if (auto setDllDirectory = LookUp<SetDllDirectoryFn>(kernel, "SetDllDirectoryW")) setDllDirectory(L"");
    // Libraries loaded by bare name come from the system folder only. Loads by full path (the
    // language module, which is read as data) are not affected.
    if (auto setDefault = LookUp<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories"))
        setDefault(kSearchSystem32);
}
