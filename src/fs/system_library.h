#pragma once
// Loading of system libraries by full path from the system folder, never through the search order.

#include <windows.h>

#include <string>

// The module, or null when the library could not be loaded from the system folder. The caller
// decides whether to release it.
HMODULE LoadSystemLibrary(const std::wstring& name);
