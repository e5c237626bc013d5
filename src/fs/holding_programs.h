#pragma once
// The programs that hold a file open, as the system's restart manager knows them, for telling an
// administrator why a file could not be deleted. The restart manager is loaded when first asked for,
// from the system folder: Windows XP x64 has none, and there (or wherever the system cannot tell)
// the answer is empty.

#include <string>

// "name (process 1234), other (process 5678)", or empty.
std::wstring ProgramsHoldingFile(const std::wstring& path);
