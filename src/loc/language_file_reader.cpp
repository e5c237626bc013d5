/*
 * Turns a language file into UTF-16 text that starts at its marker. FindMarker reads the file
 * block by block, and FindMarkerInBlock scans each block for either marker form. Each block
 * overlaps the last by one byte less than the wide marker, so a marker straddling two blocks lies
 * whole in the second. ReadLanguageFile then seeks to the hit, reads at most 2 MiB, converts 8-bit
 * text with the ANSI code page and caps the result at the parser's limit.
 */
#include "loc/language_file_reader.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "fs/disk_file.h"
#include "loc/language_parser.h"
#include "util/encoding.h"

const char kLanguageMarker[] = "***messages**";

namespace {

size_t ReadBytes(DiskFile& file, void* buffer, size_t count)
{
    int64_t got = file.Read(buffer, count);
    // A failed read counts as zero bytes; the block search then ends and the text stays empty.
    return got > 0 ? static_cast<size_t>(got) : 0;
}

bool WideMarkerAt(const unsigned char* at)
{
    for (size_t i = 0; i < kLanguageMarkerLength; ++i) {
        // Callers ensure that 26 bytes remain from at.
        if (at[2 * i] != static_cast<unsigned char>(kLanguageMarker[i]) || at[2 * i + 1] != 0) return false;
    }
    return true;
}

bool FindMarker(DiskFile& file, uint64_t& markerOffset, bool& wide)
{
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kMarkerBlockSize]);
    if (!block) return false;
    uint64_t start = 0;
    for (size_t n = 0; n < kMarkerBlockCount; ++n) {
        file.Seek(static_cast<int64_t>(start), DiskFile::kBegin);
        size_t got = ReadBytes(file, block.get(), kMarkerBlockSize);
        MarkerHit hit;
        if (FindMarkerInBlock(block.get(), got, hit)) {
            markerOffset = start + hit.offset;
            wide = hit.wide;
            return true;
        }
        // A short block is the file's end, so nothing is left to search.
        if (got < kMarkerBlockSize) return false;
        // Blocks start at 0, 8167, 16334 and so on; the last of 512 blocks ends at byte 4,181,529.
        start += kMarkerBlockSize - kMarkerBlockOverlap;
    }
    return false;
}

}  // namespace

bool FindMarkerInBlock(const unsigned char* block, size_t size, MarkerHit& hit)
{
    // Both forms begin with an asterisk byte.
    const unsigned char* end = block + size;
    const unsigned char* at = block;
    while (at < end) {
        at = static_cast<const unsigned char*>(std::memchr(at, '*', static_cast<size_t>(end - at)));
        if (at == nullptr) return false;
        size_t left = static_cast<size_t>(end - at);
        if (left >= kLanguageMarkerLength && std::memcmp(at, kLanguageMarker, kLanguageMarkerLength) == 0) {
            hit.offset = static_cast<size_t>(at - block);
            hit.wide = false;
            return true;
        }
        if (left >= 2 * kLanguageMarkerLength && WideMarkerAt(at)) {
            hit.offset = static_cast<size_t>(at - block);
            hit.wide = true;
            return true;
        }
        ++at;
    }
    return false;
}

LanguageFileStatus ReadLanguageFile(const std::wstring& path, LanguageText& text)
{
    // Cleared first so that every return other than Read leaves chars null and length 0.
    text.chars.reset();
    text.length = 0;
    // Others may keep reading and writing the file meanwhile (a translator's editor, say).
    DiskFile file;
    if (!file.Open(path, DiskFile::kOpenShareWrite)) return LanguageFileStatus::NotOpened;

    uint64_t markerOffset = 0;
    bool wide = false;
    if (!FindMarker(file, markerOffset, wide)) return LanguageFileStatus::NoMarker;

    file.Seek(static_cast<int64_t>(markerOffset), DiskFile::kBegin);
    // Buffers are left uninitialised: the read fills them. Without memory for them the program
    // goes on in English.
    if (wide) {
        const size_t capacity = kLanguageFileByteLimit / sizeof(wchar_t);
        // One more character for the terminator written after the cap.
        text.chars.reset(new (std::nothrow) wchar_t[capacity + 1]);
        if (!text.chars) return LanguageFileStatus::NoMemory;
        // An odd last byte is dropped.
        text.length = ReadBytes(file, text.chars.get(), kLanguageFileByteLimit) / sizeof(wchar_t);
    } else {
        std::unique_ptr<char[]> bytes(new (std::nothrow) char[kLanguageFileByteLimit + 1]);
        if (!bytes) return LanguageFileStatus::NoMemory;
        size_t got = ReadBytes(file, bytes.get(), kLanguageFileByteLimit);
        // Terminates the bytes so the conversion stops at the first zero byte or at the end of
        // what was read.
        bytes[got] = 0;
        text.chars.reset(new (std::nothrow) wchar_t[got + 1]);
        if (!text.chars) return LanguageFileStatus::NoMemory;
        AnsiToWide(bytes.get(), text.chars.get(), got + 1);
        // Length is taken from the terminator, so 8-bit text ends at its first zero byte.
        text.length = std::wcslen(text.chars.get());
    }
    if (text.length > kLanguageTextLimit) text.length = kLanguageTextLimit;
    text.chars[text.length] = 0;
    return LanguageFileStatus::Read;
}
