#pragma once
// Case-insensitive comparisons of names (switches, file and folder names, window classes), made as
// the file system makes them: code by code after the system's fixed upper-casing, the same under
// every user locale. Results are negative, 0 or positive.

#include <cstddef>

int CompareTextNoCase(const wchar_t* left, const wchar_t* right);

// Compares at most n characters; a side shorter than n includes its terminator, so it differs from
// any text that goes on at that place.
int CompareTextNoCaseN(const wchar_t* left, const wchar_t* right, size_t n);

// The comparison of counted texts by the system's upper-casing table alone, code by code; what the
// two above fall back on where the system has no ordinal comparison of its own.
int CompareUpcasedOrdinal(const wchar_t* left, size_t leftCount, const wchar_t* right, size_t rightCount);
