#pragma once
// Parsing of language-file text (everything from the marker on, already in UTF-16) into entries
// {key, text} in file order, and the text direction it declares.

#include <cstddef>
#include <cstdint>
#include <vector>

// Keys are stored with at most 49 bytes; values keep at most 65,536 characters; at most
// 1,048,576 characters of text are parsed.
const size_t kLanguageKeyCapacity = 50;
const size_t kLanguageValueLimit = 65536;
const size_t kLanguageTextLimit = 1048576;

struct LanguageEntry {
    char key[kLanguageKeyCapacity];  // zero-padded to its full size
    uint32_t textOffset;             // into ParsedLanguage::texts
    uint32_t textLength;
};

struct ParsedLanguage {
    std::vector<LanguageEntry> entries;
    // Every text, each followed by a terminating zero.
    std::vector<wchar_t> texts;
    // Set by the caller to the current direction; DIRECTION lines change it.
    bool rightToLeft = false;
};

// Appends the entries of the text to the result; text beyond the parse limit is ignored. The text
// need not be terminated: a zero character or its end finishes it.
void ParseLanguageText(const wchar_t* text, size_t length, ParsedLanguage& result);
