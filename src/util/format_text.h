#pragma once
// printf-style formatting into a growing wide string. Every %s takes a wide string, with MinGW's and
// with MSVC's runtime alike, and every lone LF becomes CR LF.

#include <cstdarg>
#include <string>

// False when even the largest attempt (262,144 characters) could not hold the result.
bool FormatText(std::wstring& target, const wchar_t* format, ...);
bool FormatTextV(std::wstring& target, const wchar_t* format, va_list args);
