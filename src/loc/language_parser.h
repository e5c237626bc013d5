#pragma once
// Parsing of language-file text (everything from the marker on, already in UTF-16) into entries
// {key, text} in file order, and the text direction it declares.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

struct ParsedLanguage {
    std::vector<LanguageEntry> entries;
    // Every text, each followed by a terminating zero; textsSize characters hold them.
    std::unique_ptr<wchar_t[]> texts;
    size_t textsSize = 0;
    // Set by the caller to the current direction; DIRECTION lines change it.
    bool rightToLeft = false;
};

// Fills the result's entries and texts from the text; text beyond the parse limit is ignored. A
// zero character or the end finishes the text.
// This form parses in place: the buffer (length + 1 characters) becomes the result's texts.
void ParseLanguageText(std::unique_ptr<wchar_t[]> text, size_t length, ParsedLanguage& result);
// This form parses a copy.
void ParseLanguageText(const wchar_t* text, size_t length, ParsedLanguage& result);
