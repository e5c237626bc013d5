#pragma once
// printf-style formatting into a growing wide string. Every %s takes a wide string, with MinGW's and
// with MSVC's runtime alike, and every lone LF becomes CR LF.

#include <cstdarg>
#include <string>

// False when even the largest attempt (262,144 characters) could not hold the result.
bool FormatText(std::wstring& target, const wchar_t* format, ...);
bool FormatTextV(std::wstring& target, const wchar_t* format, va_list args);

// Fills the placeholder of a translatable text, which may come from a language file and so must not
// steer the formatting: the first %s receives the argument, a further %s receives nothing, %% gives
// a percent sign, and every other % stands as written. A lone LF becomes CR LF, as in FormatText.
std::wstring FillMessageText(const wchar_t* format, const wchar_t* argument);
