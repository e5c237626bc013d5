#include "settings/ini_text.h"

#include "util/number_text.h"
#include "util/text_buffer.h"

namespace {

const wchar_t kBinaryPrefix[] = L"bin:";
const size_t kBinaryPrefixLength = 4;

}  // namespace

bool ParseIniLine(const std::wstring& line, IniEntry& entry)
{
    if (line.empty() || !IsAsciiLetter(line[0])) return false;
    size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) return false;
    entry.name.assign(line, 0, equals);
    size_t start = equals + 1;
    if (start < line.size() && line[start] == L'"') {
        entry.kind = IniValueKind::Quoted;
        entry.value.assign(line, start + 1, std::wstring::npos);
        if (!entry.value.empty() && entry.value.back() == L'"') entry.value.pop_back();
    } else if (line.compare(start, kBinaryPrefixLength, kBinaryPrefix) == 0) {
        entry.kind = IniValueKind::Binary;
        entry.value.assign(line, start + kBinaryPrefixLength, std::wstring::npos);
    } else {
        entry.kind = IniValueKind::Plain;
        entry.value.assign(line, start, std::wstring::npos);
    }
    return true;
}

void AppendIniLine(const IniEntry& entry, std::wstring& text)
{
    text += entry.name;
    text += L'=';
    if (entry.kind == IniValueKind::Quoted) text += L'"';
    if (entry.kind == IniValueKind::Binary) text += kBinaryPrefix;
    text += entry.value;
    if (entry.kind == IniValueKind::Quoted) text += L'"';
    text += L"\r\n";
}

uint32_t ParseIniNumber(const std::wstring& text) { return static_cast<uint32_t>(ParseInt(text.c_str())); }

std::wstring IniNumberText(uint32_t value) { return std::to_wstring(value); }
