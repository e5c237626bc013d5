/*
 * Builds a language file's text from entries and turns it into file bytes. LanguageFileText writes
 * header comment lines, the marker, a section line at each change of dialog, then one escaped
 * entry line each; EncodeLanguageFile takes that text.
 */
#include "language_file_writer.h"

namespace {

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The parser's escapes, so that every character comes back as written; the backslash itself too,
// since a backslash before n, r, t or a quote would otherwise start an escape.
std::wstring EscapedValue(const std::wstring& text)
{
    std::wstring value;
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': value += L"\\\\"; break;
        case L'"': value += L"\\\""; break;
        case L'\r': value += L"\\r"; break;
        case L'\n': value += L"\\n"; break;
        case L'\t': value += L"\\t"; break;
        default: value += c; break;
        }
    }
    return value;
}

}  // namespace

std::wstring LanguageFileText(const std::vector<LanguageFileEntry>& entries, const std::vector<std::wstring>& header)
{
    std::wstring text;
    for (const std::wstring& line : header) text += L"; " + line + L"\r\n";
    text += L"***messages***\r\n";
    bool first = true;
    std::string section;
    for (const LanguageFileEntry& entry : entries) {
        // The first flag forces a section line even for a first entry in the strings section,
        // whose empty dialog equals the starting section.
        if (first || entry.dialog != section) {
            // A blank line separates sections.
            if (!first) text += L"\r\n";
            text += entry.dialog.empty() ? std::wstring(L":STRINGS") : L":DIALOG " + Widen(entry.dialog);
            text += L"\r\n";
            section = entry.dialog;
            first = false;
        }
        std::wstring value = EscapedValue(entry.text);
        // Example: name OK with text a"b gives the line OK "a\"b".
        text += Widen(entry.name) + L" " + (entry.quoted ? L"\"" + value + L"\"" : value) + L"\r\n";
    }
    return text;
}

std::string EncodeLanguageFile(const std::wstring& text)
{
    bool ascii = true;
    for (wchar_t c : text) {
        // A single character at or above 0x80 switches the whole file to UTF-16.
        if (c >= 0x80) ascii = false;
    }
    std::string bytes;
    if (ascii) {
        for (wchar_t c : text) bytes.push_back(static_cast<char>(c));
        return bytes;
    }
    bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        // Low byte first, giving little-endian order after the FF FE mark.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}
