#include "settings/ini_text.h"

#include <cstring>
#include <string>

#include "util/number_text.h"
#include "util/text_buffer.h"

namespace {

const wchar_t kBinaryPrefix[] = L"bin:";
const size_t kBinaryPrefixLength = 4;

// The texts are short: a library copy call for each costs more than it saves, and a copy of one
// unit at a time takes several times as long as one of four units (eight bytes) at a time.
wchar_t* CopyUnits(std::wstring_view text, wchar_t* out)
{
    const wchar_t* in = text.data();
    size_t left = text.size();
    for (; left >= 4; left -= 4, in += 4, out += 4) std::memcpy(out, in, 4 * sizeof(wchar_t));
    for (; left > 0; --left) *out++ = *in++;
    return out;
}

}  // namespace

bool ParseIniLine(std::wstring_view line, IniEntry& entry)
{
    if (line.empty() || !IsAsciiLetter(line[0])) return false;
    // A plain loop: names are short, and a library search call for each line costs more.
    size_t equals = 1;
    while (equals < line.size() && line[equals] != L'=') ++equals;
    if (equals == line.size()) return false;
    entry.name = line.substr(0, equals);
    std::wstring_view value = line.substr(equals + 1);
    if (!value.empty() && value[0] == L'"') {
        entry.kind = IniValueKind::Quoted;
        value.remove_prefix(1);
        if (!value.empty() && value.back() == L'"') value.remove_suffix(1);
    } else if (value.compare(0, kBinaryPrefixLength, kBinaryPrefix) == 0) {
        entry.kind = IniValueKind::Binary;
        value.remove_prefix(kBinaryPrefixLength);
    } else {
        entry.kind = IniValueKind::Plain;
    }
    entry.value = value;
    return true;
}

size_t IniLineLength(const IniEntry& entry)
{
    size_t decoration = entry.kind == IniValueKind::Quoted   ? 2
                        : entry.kind == IniValueKind::Binary ? kBinaryPrefixLength
                                                             : 0;
    return entry.name.size() + 1 + decoration + entry.value.size() + 2;
}

wchar_t* WriteIniLine(const IniEntry& entry, wchar_t* out)
{
    out = CopyUnits(entry.name, out);
    *out++ = L'=';
    if (entry.kind == IniValueKind::Quoted) *out++ = L'"';
    if (entry.kind == IniValueKind::Binary) {
        for (size_t i = 0; i < kBinaryPrefixLength; ++i) *out++ = kBinaryPrefix[i];
    }
    out = CopyUnits(entry.value, out);
    if (entry.kind == IniValueKind::Quoted) *out++ = L'"';
    *out++ = L'\r';
    *out++ = L'\n';
    return out;
}

uint32_t ParseIniNumber(std::wstring_view text) { return static_cast<uint32_t>(ParseInt(std::wstring(text).c_str())); }

std::wstring IniNumberText(uint32_t value) { return NumberText(value); }
