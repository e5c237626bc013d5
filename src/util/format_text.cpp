#include "util/format_text.h"

#include <cwchar>

namespace {

// The C runtimes disagree on what %s means in a wide format; %ls means a wide string in both.
std::wstring PrepareFormat(const wchar_t* format)
{
    std::wstring out;
    for (size_t i = 0; format[i] != 0; ++i) {
        wchar_t c = format[i];
        if (c == L'%') {
            if (format[i + 1] == L'%') {  // a literal percent sign, whatever follows it
                out.append(L"%%");
                ++i;
                continue;
            }
            // Flags, width and precision (a star takes them from the arguments) stand before the
            // conversion.
            size_t j = i + 1;
            while (format[j] != 0 && wcschr(L"-+ #0123456789.*", format[j]) != nullptr) ++j;
            out.append(format + i, j - i);
            if (format[j] == L's') {
                out.append(L"ls");
                i = j;
            } else {
                i = j - 1;
            }
            continue;
        }
        if (c == L'\n' && (i == 0 || format[i - 1] != L'\r')) out.push_back(L'\r');
        out.push_back(c);
    }
    return out;
}

}  // namespace

bool FormatTextV(std::wstring& target, const wchar_t* format, va_list args)
{
    const std::wstring prepared = PrepareFormat(format);
    target.assign(256, 0);
    int result;
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        // The system's C runtime formats: the C99 printf of MinGW's own library, with its
        // floating-point conversions, would be a tenth of the program.
        result = _vsnwprintf(&target[0], target.size(), prepared.c_str(), copy);
        va_end(copy);
        // C99 runtimes report a too-small buffer with a negative result; some return the length
        // the text would have had instead.
        if (result >= static_cast<int>(target.size())) result = -1;
        if (result >= 0 || target.size() > 65536) break;
        target.assign(target.size() * 4, 0);
    }
    if (result < 0) target[target.size() - 1] = 0;
    target.resize(wcslen(target.c_str()));
    return result >= 0;
}

bool FormatText(std::wstring& target, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = FormatTextV(target, format, args);
    va_end(args);
    return ok;
}

std::wstring FillMessageText(const wchar_t* format, const wchar_t* argument)
{
    std::wstring out;
    bool filled = false;
    for (size_t i = 0; format[i] != 0; ++i) {
        wchar_t c = format[i];
        if (c == L'%' && format[i + 1] == L'%') {
            out.push_back(L'%');
            ++i;
            continue;
        }
        if (c == L'%' && format[i + 1] == L's') {
            if (!filled && argument) out += argument;
            filled = true;
            ++i;
            continue;
        }
        if (c == L'\n' && (i == 0 || format[i - 1] != L'\r')) out.push_back(L'\r');
        out.push_back(c);
    }
    return out;
}
