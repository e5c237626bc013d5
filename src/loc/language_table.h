#pragma once
// The parsed language file: entries {key, text} looked up by exact key, and the text direction.

#include <cstddef>
#include <string>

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
};

// The process-wide table; tests may assign a fresh one.
LanguageTable& GetLanguageTable();
