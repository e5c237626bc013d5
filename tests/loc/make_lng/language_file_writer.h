#pragma once
// Writing a language file: section lines, entry lines with escaped values, and the encoding.

#include <string>
#include <vector>

struct LanguageFileEntry {
    std::string dialog;  // empty for the strings section
    std::string name;
    std::wstring text;
    bool quoted = true;  // quotes keep leading and trailing blanks; SIZE is written bare
};

// Comment lines, the marker line, then a section line wherever the section changes and one entry
// line per entry, in the given order; lines end with CR LF.
std::wstring LanguageFileText(const std::vector<LanguageFileEntry>& entries, const std::vector<std::wstring>& header);

// ASCII bytes when every character is ASCII (read alike in every ANSI code page), else UTF-16LE
// with a byte-order mark.
std::string EncodeLanguageFile(const std::wstring& text);
