#pragma once
// The line format of the portable settings file: name=value, name="text" or name=bin:data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ini_entry.h"

// False for a line the file format ignores: one not starting with an ASCII letter, or without "=".
// The name is everything before the first "=", untrimmed. The entry's texts are parts of the line.
bool ParseIniLine(std::wstring_view line, IniEntry& entry);

// The length of the entry's line as WriteIniLine writes it.
size_t IniLineLength(const IniEntry& entry);
// Writes name, "=", the value in its kind's form, and CR LF from out on; gives the end.
wchar_t* WriteIniLine(const IniEntry& entry, wchar_t* out);

// An optional leading "-", then decimal digits up to the first non-digit (none gives 0), taken as
// 32 bits.
uint32_t ParseIniNumber(std::wstring_view text);
// Decimal digits of the unsigned value, without sign or leading zeros.
std::wstring IniNumberText(uint32_t value);
