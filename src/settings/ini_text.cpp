#include "settings/ini_text.h"

#include <string>

#include "util/number_text.h"
#include "util/text_buffer.h"

namespace {

const wchar_t kBinaryPrefix[] = L"bin:";
const size_t kBinaryPrefixLength = 4;

}  // namespace

bool ParseIniLine(std::wstring_view line, IniEntry& entry)
{
    if (line.empty() || !IsAsciiLetter(line[0])) return false;
    size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return false;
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
    // Plain loops: the texts are short, and a library copy call for each costs more than it saves.
    for (wchar_t c : entry.name) *out++ = c;
    *out++ = L'=';
    if (entry.kind == IniValueKind::Quoted) *out++ = L'"';
    if (entry.kind == IniValueKind::Binary) {
        for (size_t i = 0; i < kBinaryPrefixLength; ++i) *out++ = kBinaryPrefix[i];
    }
    for (wchar_t c : entry.value) *out++ = c;
    if (entry.kind == IniValueKind::Quoted) *out++ = L'"';
    *out++ = L'\r';
    *out++ = L'\n';
    return out;
}

uint32_t ParseIniNumber(std::wstring_view text) { return static_cast<uint32_t>(ParseInt(std::wstring(text).c_str())); }

std::wstring IniNumberText(uint32_t value) { return NumberText(value); }
