#pragma once
// Splits a command line into tokens: blanks separate, double quotes group and are dropped, two
// double quotes in a row give one literal quote. A backslash has no special meaning.

#include <cstddef>
#include <string>

// Start with position 0 and call until the result is false.
bool NextCommandLineToken(const wchar_t* line, size_t length, size_t& position, std::wstring& token);
