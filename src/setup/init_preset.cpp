#include "setup/init_preset.h"

#include <windows.h>

namespace {

// Digits of an "A" run that are read; those beyond the record's 18 types have no effect.
const size_t kAssociationDigitsRead = 20;

wchar_t UpperChar(wchar_t c)
{
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(c))));
}

bool IsAsciiDigitChar(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool* FlagForLetter(IntegrationOptions& options, wchar_t letter)
{
    switch (letter) {
    case L'D': return &options.linkDesktop;
    case L'M': return &options.linkStartMenu;
    case L'P': return &options.linkPrograms;
    case L'S': return &options.shellExt;
    case L'C': return &options.cascadedMenu;
    case L'I': return &options.menuIcons;
    default: return nullptr;
    }
}

}  // namespace

void ApplyInitPreset(IntegrationOptions& options, const std::wstring& preset)
{
    // Read through the text's terminator, as the letter-and-value pairs may end on it.
    const wchar_t* text = preset.c_str();
    size_t p = 0;
    if (text[p] == 0) return;
    for (;;) {
        if (text[p + 1] == 0) return;  // a trailing letter without a value
        const wchar_t letter = UpperChar(text[p]);
        if (letter == L'A') {
            size_t q = p + 1;
            for (size_t i = 0; IsAsciiDigitChar(text[q]) && i < kAssociationDigitsRead; ++i, ++q) {
                if (i < kArchiveTypeCount) options.associate[i] = text[q] == L'1';
            }
            p = q;
        } else {
            if (bool* flag = FlagForLetter(options, letter)) *flag = text[p + 1] == L'1';
            p += 2;
        }
        if (text[p] == 0) return;
    }
}
