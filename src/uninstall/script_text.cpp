#include "uninstall/script_text.h"

#include <windows.h>

#include "fs/entry_moves.h"
#include "fs/second_attempt.h"

namespace {

bool ToAnsiExactly(const std::wstring& text, std::string& bytes)
{
    if (text.empty()) return false;
    UINT codePage = GetACP();
    // UTF-8 has no default character; an unpaired surrogate fails the conversion instead.
    DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* lost = codePage == CP_UTF8 ? nullptr : &usedDefault;
    int length = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(codePage, flags, text.c_str(), length, nullptr, 0, nullptr, lost);
    if (needed <= 0 || usedDefault) return false;
    std::string result(static_cast<size_t>(needed), '\0');
    int written = WideCharToMultiByte(codePage, flags, text.c_str(), length, &result[0], needed, nullptr, lost);
    if (written != needed || usedDefault) return false;
    bytes = result;
    return true;
}

// The interpreter takes the bytes in the console's code page, the OEM one: outside ASCII the same
// byte is another letter there ("é" of code page 1252 is read as "Θ" of code page 437).
bool ReadBackAs(const std::string& bytes, const std::wstring& text)
{
    int length = static_cast<int>(bytes.size());
    int needed = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    std::wstring read(static_cast<size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, bytes.data(), length, &read[0], needed) != needed)
        return false;
    return read == text;
}

}  // namespace

bool ExactScriptPath(const std::wstring& path, std::string& bytes)
{
    // A quote would end the quoted path early, and no path holds one; a line break ends the line.
    if (path.find_first_of(L"\"\r\n") != std::wstring::npos) return false;
    std::string converted;
    if (!ToAnsiExactly(path, converted) || !ReadBackAs(converted, path)) return false;
    // Doubled, a percent sign is read as itself instead of starting a variable reference.
    std::string escaped;
    escaped.reserve(converted.size() + 8);
    for (char c : converted) {
        escaped.push_back(c);
        if (c == '%') escaped.push_back('%');
    }
    bytes = escaped;
    return true;
}

bool ScriptPath(const std::wstring& path, std::string& bytes)
{
    // The interpreter drops a space or a dot that ends a component, as path parsing does: written
    // plainly, "C:\Program Files\Korvid " would name the neighbour "C:\Program Files\Korvid".
    if (!PlainFormNamesAnother(path) && ExactScriptPath(path, bytes)) return true;
    std::wstring shortPath;
    return ShortPathOf(path, shortPath) && !PlainFormNamesAnother(shortPath) && ExactScriptPath(shortPath, bytes);
}
