/*
 * Converts 64-bit numbers to and from decimal text. All digit output goes through DigitsEndingAt,
 * which fills a 20-character scratch array backward from its end; the callers then copy from the
 * returned start.
 */
#include "util/number_text.h"

#include "util/text_buffer.h"

namespace {

const size_t kMostDigits = 20;  // of a 64-bit number

// The value's decimal digits, at most maxDigits of them (the least significant), written so that
// they end at end; gives where they begin.
wchar_t* DigitsEndingAt(uint64_t value, size_t maxDigits, wchar_t* end)
{
    size_t count = 0;
    // The do-while writes at least one digit, so 0 gives "0"; count stops the loop once maxDigits
    // digits are written.
    do {
        *--end = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0 && ++count < maxDigits);
    return end;
}

}  // namespace

void IntToText(int64_t value, wchar_t* destination)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the most negative value: 0 - 2^63 wraps to 2^63.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    wchar_t digits[kMostDigits];
    // Caps of 18 digits for negatives and 19 otherwise keep the sign and digits within 19
    // characters; -1234 gives "-1234".
    const wchar_t* first = DigitsEndingAt(magnitude, negative ? 18 : 19, digits + kMostDigits);

    wchar_t* out = destination;
    if (negative) *out++ = L'-';
    while (first != digits + kMostDigits) *out++ = *first++;
    *out = 0;
}

std::wstring NumberText(uint64_t value)
{
    wchar_t digits[kMostDigits];
    const wchar_t* first = DigitsEndingAt(value, kMostDigits, digits + kMostDigits);
    return std::wstring(first, static_cast<const wchar_t*>(digits + kMostDigits));
}

int64_t ParseInt(const wchar_t* text)
{
    size_t i = 0;
    const bool minus = text[0] == L'-';
    if (minus) i = 1;
    uint64_t accumulated = 0;
    for (; IsAsciiDigit(text[i]); ++i) accumulated = accumulated * 10 + static_cast<uint64_t>(text[i] - L'0');
    int64_t result = static_cast<int64_t>(accumulated);
    // An accumulation that already wrapped to a negative value, such as the text of the most
    // negative number, is left as it is.
    if (minus && result >= 0) result = -result;
    return result;
}

void AppendPaddedNumber(std::wstring& text, uint64_t value, size_t width)
{
    const std::wstring digits = NumberText(value);
    // Value 7 with width 2 gives "07"; a number wider than the width is neither padded nor cut.
    if (digits.size() < width) text.append(width - digits.size(), L'0');
    text += digits;
}
