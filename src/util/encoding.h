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

// The character that stands for bytes that could not be decoded.
const wchar_t kReplacementCharacter = 0xFFFD;

// Decodes up to the terminating zero byte; true when every sequence was valid. A byte that cannot
// start a sequence, a sequence cut short and a value beyond U+10FFFF each become one replacement
// character, and decoding goes on after them: nothing that follows is lost. Stops only at the
// terminator or when the destination is full. Always terminates.
bool Utf8ToWide(const char* source, wchar_t* destination, size_t capacityChars);

// Structural test of a byte run: lead bytes and their continuation bytes only.
bool IsUtf8Sequence(const unsigned char* bytes, size_t count);
