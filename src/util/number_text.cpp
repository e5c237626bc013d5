#include "util/number_text.h"

#include "util/text_buffer.h"

void IntToText(int64_t value, wchar_t* destination)
{
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const int maxDigits = negative ? 18 : 19;

    wchar_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < maxDigits);

    int out = 0;
    if (negative) destination[out++] = L'-';
    while (count > 0) destination[out++] = digits[--count];
    destination[out] = 0;
}

std::wstring NumberText(uint64_t value)
{
    wchar_t digits[20];
    size_t count = 0;
    do {
        digits[sizeof(digits) / sizeof(digits[0]) - ++count] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::wstring(digits + sizeof(digits) / sizeof(digits[0]) - count, count);
}

int64_t ParseInt(const wchar_t* text)
{
    size_t i = 0;
    const bool minus = text[0] == L'-';
    if (minus) i = 1;
    uint64_t accumulated = 0;
    for (; IsAsciiDigit(text[i]); ++i) accumulated = accumulated * 10 + static_cast<uint64_t>(text[i] - L'0');
    int64_t result = static_cast<int64_t>(accumulated);
    if (minus && result >= 0) result = -result;
    return result;
}
