#pragma once
// Fixed-buffer text helpers: truncating copies that always terminate, ASCII character classes and
// line-end trimming. A capacity always counts the terminator.

#include <cstddef>
#include <string>

void CopyText(char* destination, const char* source, size_t capacity);
void CopyText(wchar_t* destination, const wchar_t* source, size_t capacity);

// Appends to a narrow buffer of 100 bytes; the result never exceeds 99 characters.
void AppendText(char* destination, const char* source);

inline bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
inline bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
inline bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
inline wchar_t ToUpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

// Removes trailing spaces, tabs, CR and LF; any other character stops it.
void TrimLineEnd(std::wstring& text);
