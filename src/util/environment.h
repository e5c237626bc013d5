#pragma once
// Reading of environment variables of any length.

#include <string>

// True when the variable exists and is not empty; out then holds its whole value. Otherwise out is
// left as it was.
bool ReadEnvironmentVariable(const wchar_t* name, std::wstring& out);
