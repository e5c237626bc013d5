#pragma once
// Case-insensitive comparisons; results are negative, 0 or positive.

#include <cstddef>

// ASCII letters and digits compare by their upper-case values; from the first position where both
// sides hold another character, the user locale decides.
int CompareTextNoCase(const wchar_t* left, const wchar_t* right);

// Compares at most n characters under the user locale; a side shorter than n includes its
// terminator, so it differs from any text that goes on at that place.
int CompareTextNoCaseN(const wchar_t* left, const wchar_t* right, size_t n);
