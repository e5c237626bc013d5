#pragma once
// Decimal conversions with the exact bounds the rest of the program relies on.

#include <cstdint>
#include <string>

// Writes at most 19 characters plus the terminator; destination holds at least 20 characters.
// A negative value keeps its 18 least significant digits.
void IntToText(int64_t value, wchar_t* destination);

// All the digits of the number, as std::to_wstring writes them, without the runtime's printf.
std::wstring NumberText(uint64_t value);

// Appends the number's digits with leading zeros up to the width ("07", "042").
void AppendPaddedNumber(std::wstring& text, uint64_t value, size_t width);

// An optional minus sign at the first position, then digits up to the first non-digit; no blanks,
// no plus sign; 64-bit wrap-around; 0 when no digit follows.
int64_t ParseInt(const wchar_t* text);
