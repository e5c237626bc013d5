#pragma once
// Reading a language file: finding its marker, in 8-bit or UTF-16 form at any byte offset of the
// file's first blocks, and returning the text from the marker on as UTF-16.

#include <cstddef>
#include <memory>
#include <string>

// The 13-character marker that starts the text of a language file.
extern const char kLanguageMarker[];
const size_t kLanguageMarkerLength = 13;

// Marker search reads blocks of 8192 bytes, each next one overlapping the previous by 25 bytes,
// at most 512 of them; the text is at most 2 MiB from the marker on.
const size_t kMarkerBlockSize = 8192;
const size_t kMarkerBlockOverlap = 2 * kLanguageMarkerLength - 1;
const size_t kMarkerBlockCount = 512;
const size_t kLanguageFileByteLimit = 2097152;

struct MarkerHit {
    size_t offset = 0;
    bool wide = false;  // UTF-16 little-endian
};

// Tests every offset of the block in increasing order, for the 8-bit form and then for the UTF-16
// form; only forms that lie wholly inside the block count.
bool FindMarkerInBlock(const unsigned char* block, size_t size, MarkerHit& hit);

enum class LanguageFileStatus {
    NotOpened,
    NoMarker,
    NoMemory,  // a buffer for the text could not be had
    Read,
};

struct LanguageText {
    std::unique_ptr<wchar_t[]> chars;  // terminated
    size_t length = 0;
};

// On Read, text holds the file from its marker on, converted to UTF-16 (8-bit files with the
// ANSI code page, up to their first zero byte), at most the parser's limit.
LanguageFileStatus ReadLanguageFile(const std::wstring& path, LanguageText& text);
