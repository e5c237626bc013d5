/*
 * Converts between UTF-16 and the ANSI code page, decodes UTF-8 and tests byte runs for UTF-8
 * structure. The buffer forms convert through WideCharToMultiByte and MultiByteToWideChar. The
 * string forms size a temporary buffer, call the buffer forms and copy the result up to its
 * terminator. UTF-8 decoding is done by hand, so that bad bytes become replacement characters
 * instead of failing the whole conversion.
 */
#include "util/encoding.h"

#include <windows.h>

#include <vector>

bool WideToAnsi(const wchar_t* source, char* destination, size_t capacityBytes)
{
    if (capacityBytes == 0) return false;
    // Pre-terminating means a conversion that fails before writing anything leaves an empty
    // string.
    destination[0] = 0;
    int written = WideCharToMultiByte(CP_ACP, 0, source, -1, destination, static_cast<int>(capacityBytes),
                                      nullptr, nullptr);
    // An overlong conversion fails and may leave partial output without a terminator; forcing the
    // last byte to zero keeps the buffer a valid string.
    destination[capacityBytes - 1] = 0;
    return written != 0;
}

bool AnsiToWide(const char* source, wchar_t* destination, size_t capacityChars)
{
    if (capacityChars == 0) return false;
    destination[0] = 0;
    int written = MultiByteToWideChar(CP_ACP, 0, source, -1, destination, static_cast<int>(capacityChars));
    destination[capacityChars - 1] = 0;
    return written != 0;
}

bool WideToAnsi(const std::wstring& source, std::string& target)
{
    // Four bytes per UTF-16 unit plus one for the terminator; for example, 3 characters get a
    // 13-byte buffer.
    std::vector<char> buffer(source.size() * 4 + 1);
    bool ok = WideToAnsi(source.c_str(), buffer.data(), buffer.size());
    target.assign(buffer.data());
    return ok;
}

bool AnsiToWide(const std::string& source, std::wstring& target)
{
    // Two wide units per ANSI byte plus the terminator; for example, "abc" gets 7 units.
    std::vector<wchar_t> buffer(source.size() * 2 + 1);
    bool ok = AnsiToWide(source.c_str(), buffer.data(), buffer.size());
    target.assign(buffer.data());
    return ok;
}

bool Utf8ToWide(const char* source, wchar_t* destination, size_t capacityChars)
{
    if (capacityChars == 0) return false;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    // left counts the units still free for characters; the terminator's slot is kept aside, so
    // destination[out] is always in range.
    size_t left = capacityChars - 1;  // one unit stays for the terminator
    size_t out = 0;
    bool ok = true;

    for (;;) {
        unsigned lead = *s;
        if (lead == 0) break;
        ++s;
        unsigned codePoint;
        int continuations;
        if (lead < 0x80) {
            codePoint = lead;
            continuations = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            codePoint = lead & 0x1F;
            continuations = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            codePoint = lead & 0x0F;
            continuations = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            codePoint = lead & 0x07;
            continuations = 3;
        } else {
            // A stray continuation byte, or the lead of a form longer than four bytes: the byte
            // alone stands for one replacement, and the bytes after it are read on their own.
            codePoint = kReplacementCharacter;
            continuations = 0;
            ok = false;
        }
        for (int i = 0; i < continuations; ++i) {
            // A sequence cut short is one replacement; the byte that cut it (the terminator too)
            // is read again as the start of what follows, so no text after it is lost.
            if ((*s & 0xC0) != 0x80) {
                codePoint = kReplacementCharacter;
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. For E2 82 AC: 0x2, then (0x2<<6)|0x02 = 0x82,
            // then (0x82<<6)|0x2C = 0x20AC.
            codePoint = (codePoint << 6) | (*s & 0x3F);
            ++s;
        }
        // Four-byte leads F5 to F7 can build values up to 0x1FFFFF.
        if (codePoint > 0x10FFFF) {
            codePoint = kReplacementCharacter;
            ok = false;
        }
        if (codePoint <= 0xFFFF) {
            // A full destination ends decoding; a surrogate pair is never split, so a single free
            // unit ends the text before a supplementary character.
            if (left < 1) break;
            destination[out++] = static_cast<wchar_t>(codePoint);
            left -= 1;
        } else {
            if (left < 2) break;
            left -= 2;
            // For U+1F600, the offset 0xF600 gives the high unit 0xD800+0x3D = 0xD83D and the low
            // unit 0xDC00+0x200 = 0xDE00.
            codePoint -= 0x10000;
            destination[out++] = static_cast<wchar_t>(0xD800 + (codePoint >> 10));
            destination[out++] = static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
        }
    }
    destination[out] = 0;
    return ok;
}

bool IsUtf8Sequence(const unsigned char* bytes, size_t count)
{
    size_t i = 0;
    while (i < count) {
        unsigned char lead = bytes[i++];
        int ones = 0;
        while (ones < 8 && (lead & (0x80 >> ones)) != 0) ++ones;
        if (ones == 0) continue;
        if (ones == 1 || ones > 6) return false;
        for (int k = 1; k < ones; ++k) {
            if (i >= count || (bytes[i] & 0xC0) != 0x80) return false;
            ++i;
        }
    }
    return true;
}
