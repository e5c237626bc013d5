#pragma once
// Functions of system modules that every process has loaded (kernel32, ntdll), looked up by name:
// for functions that not every Windows the program serves has, or that no import library names.

#include <windows.h>

// Null where the module or the function is missing.
template <typename Function>
Function LoadedModuleFunction(const wchar_t* module, const char* name)
{
    HMODULE handle = GetModuleHandleW(module);
    FARPROC proc = handle ? GetProcAddress(handle, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
}
