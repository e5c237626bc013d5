#pragma once
// Conversions between UTF-16 and the system ANSI code page, and UTF-8 decoding.

#include <cstddef>
#include <string>

// Converts the whole source; an overlong result is cut at the last byte of the destination.
// True when the conversion succeeded (the text fitted).
bool WideToAnsi(const wchar_t* source, char* destination, size_t capacityBytes);
bool AnsiToWide(const char* source, wchar_t* destination, size_t capacityChars);

// String forms; the result replaces the target.
bool WideToAnsi(const std::wstring& source, std::string& target);
bool AnsiToWide(const std::string& source, std::wstring& target);

// Decodes up to the terminating zero byte; true when every sequence was valid. Always terminates.
bool Utf8ToWide(const char* source, wchar_t* destination, size_t capacityChars);

// Structural test of a byte run: lead bytes and their continuation bytes only.
bool IsUtf8Sequence(const unsigned char* bytes, size_t count);
