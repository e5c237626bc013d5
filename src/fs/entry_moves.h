#pragma once
// Deletion at the next restart and short names of single entries, each with the second attempt in
// the extended-length form (see second_attempt.h).

#include <string>

// Hands the entry to the system for deletion at the next restart. Needs write access to the
// machine's session settings.
bool DeleteAtRestart(const std::wstring& path);
// The short (8.3) form of an existing entry's path; false when there is none.
bool ShortPathOf(const std::wstring& path, std::wstring& out);
