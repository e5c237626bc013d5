#pragma once
// The parsed language file: entries {key, text} looked up by exact key, and the text direction.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "loc/language_parser.h"

class LanguageTable {
public:
    // Reads the file once; afterwards the table holds its entries or is empty. A path without a
    // backslash names a file in the executable's folder.
    void Load(const std::wstring& path);
    bool HasEntries() const;
    // Copies the text of the key, cut to capacity - 1 characters; false leaves the buffer alone.
    bool FindText(const char* key, wchar_t* buffer, size_t capacity) const;
    bool IsRightToLeft() const;
    void SetRightToLeft(bool rightToLeft);

private:
    void LoadText(std::unique_ptr<wchar_t[]> text, size_t length);
    const LanguageEntry* Find(const char* key) const;

    ParsedLanguage parsed_;
    // Entry positions sorted by key in byte order (one per entry); equal keys keep file order.
    std::unique_ptr<uint32_t[]> index_;
};

// The process-wide table, never destroyed; tests may assign a fresh one.
LanguageTable& GetLanguageTable();
