#pragma once
// Parsing of language-file text (everything from the marker on, already in UTF-16) into entries
// {key, text} in file order, and the text direction it declares.

#include <cstddef>
#include <cstdint>
#include <memory>

// Keys are stored with at most 49 bytes; values keep at most 65,536 characters; at most
// 1,048,576 characters of text are parsed.
const size_t kLanguageKeyCapacity = 50;
// Stored keys are zero-padded to a whole number of 8-byte words, for fast comparison.
const size_t kLanguageKeyStorage = 56;
const size_t kLanguageValueLimit = 65536;
const size_t kLanguageTextLimit = 1048576;

struct LanguageEntry {
    char key[kLanguageKeyStorage];  // at most 49 bytes, zero-padded to the full size
    uint32_t textOffset;            // into ParsedLanguage::texts
    uint32_t textLength;
};

// Entries in file order, in one block that doubles as it fills. A language file is optional, so its
// memory is asked for with std::nothrow: running out is a result here, not the end of the program.
class LanguageEntryList {
public:
    // False when the memory could not be had; the entries stay as they were.
    bool Reserve(size_t capacity);
    bool Append(const LanguageEntry& entry);
    void Clear();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LanguageEntry& operator[](size_t i) const { return items_[i]; }
    const LanguageEntry* begin() const { return items_.get(); }
    const LanguageEntry* end() const { return items_.get() + size_; }

private:
    std::unique_ptr<LanguageEntry[]> items_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct ParsedLanguage {
    LanguageEntryList entries;
    // Every text, each followed by a terminating zero; textsSize characters hold them.
    std::unique_ptr<wchar_t[]> texts;
    size_t textsSize = 0;
    // Set by the caller to the current direction; DIRECTION lines change it.
    bool rightToLeft = false;
};

// Fills the result's entries and texts from the text; text beyond the parse limit is ignored. A
// zero character or the end finishes the text. False when memory ran out; the result then holds
// no entries.
// This form parses in place: the buffer (length + 1 characters) becomes the result's texts.
bool ParseLanguageText(std::unique_ptr<wchar_t[]> text, size_t length, ParsedLanguage& result);
// This form parses a copy.
bool ParseLanguageText(const wchar_t* text, size_t length, ParsedLanguage& result);
