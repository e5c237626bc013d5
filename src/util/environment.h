#pragma once
// Reading of environment variables of any length, and expansion of references to them.

#include <string>

// True when the variable exists and is not empty; out then holds its whole value. Otherwise out is
// left as it was.
bool ReadEnvironmentVariable(const wchar_t* name, std::wstring& out);

// Replaces %NAME% references with the variables' values; the text is changed only when the
// expansion succeeds and fits.
void ExpandEnvironmentReferences(std::wstring& text);
