#include "fs/text_file.h"

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "fs/disk_file.h"
#include "util/encoding.h"
#include "util/text_buffer.h"

namespace {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

const size_t kReadChunk = 4096;

bool ReadAll(DiskFile& file, std::vector<unsigned char>& bytes)
{
    // A file of known length is read in one piece; the loop still ends on the read that gives 0,
    // so a file that grows meanwhile, or standard input, is read to its end. The room for that
    // last read is reserved with the first, so the buffer is not moved for it.
    size_t chunk = kReadChunk;
    if (file.IsOpened()) {
        int64_t length = file.FileLength();
        if (length > 0 && static_cast<uint64_t>(length) < (1ull << 30)) chunk = static_cast<size_t>(length) + 1;
    }
    bytes.reserve(chunk + kReadChunk);
    for (;;) {
        size_t used = bytes.size();
        bytes.resize(used + chunk);
        int64_t got = file.Read(bytes.data() + used, chunk);
        bytes.resize(used + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got <= 0) return true;
        chunk = kReadChunk;
    }
}

// UTF-16 text always has some high byte that is a control byte (zero, for Latin text) in its
// units; a file that merely starts with the mark bytes does not.
bool HasUtf16ControlHighByte(const std::vector<unsigned char>& bytes, size_t firstHigh)
{
    for (size_t i = firstHigh; i < bytes.size(); i += 2) {
        unsigned char b = bytes[i];
        if (b < 0x20 && b != 0x0A && b != 0x0D) return true;
    }
    return false;
}

TextEncoding DetectEncoding(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF &&
        IsUtf8Sequence(bytes.data() + 3, bytes.size() - 3)) {
        return TextEncoding::Utf8;
    }
    if (bytes.size() >= 3) {
        if (bytes[0] == 0xFF && bytes[1] == 0xFE && HasUtf16ControlHighByte(bytes, 3)) return TextEncoding::Utf16Le;
        if (bytes[0] == 0xFE && bytes[1] == 0xFF && HasUtf16ControlHighByte(bytes, 2)) return TextEncoding::Utf16Be;
    }
    return TextEncoding::Ansi;
}

std::wstring DecodeUtf16(const std::vector<unsigned char>& bytes, bool bigEndian)
{
    const size_t units = bytes.size() >= 2 ? (bytes.size() - 2) / 2 : 0;
    std::wstring text(units, 0);
    const unsigned char* p = bytes.data() + 2;
    const int highOffset = bigEndian ? 0 : 1;
    for (size_t i = 0; i < units; ++i, p += 2) {
        text[i] = static_cast<wchar_t>((p[highOffset] << 8) | p[1 - highOffset]);
    }
    return text;
}

std::wstring Decode(const std::vector<unsigned char>& bytes)
{
    switch (DetectEncoding(bytes)) {
    case TextEncoding::Utf16Le:
        return DecodeUtf16(bytes, false);
    case TextEncoding::Utf16Be:
        return DecodeUtf16(bytes, true);
    case TextEncoding::Utf8: {
        std::string source(bytes.begin() + 3, bytes.end());
        std::vector<wchar_t> buffer(source.size() + 1);
        Utf8ToWide(source.c_str(), buffer.data(), buffer.size());
        return std::wstring(buffer.data());
    }
    case TextEncoding::Ansi:
        break;
    }
    std::wstring text;
    AnsiToWide(std::string(bytes.begin(), bytes.end()), text);
    return text;
}

// Rewrites the text as its non-empty lines without trailing blanks, each followed by a terminator,
// and gives their number. Lines only move towards the front, so the text is its own output.
size_t PackLines(std::wstring& text)
{
    // With a line break after every line, each line's terminator has the place of its break.
    text.push_back(L'\n');
    wchar_t* data = &text[0];
    const size_t size = text.size();
    size_t packed = 0;
    size_t count = 0;
    size_t begin = 0;
    while (begin < size) {
        size_t end = begin;
        while (data[end] != L'\r' && data[end] != L'\n') ++end;
        size_t last = end;
        while (last > begin && IsBlank(data[last - 1])) --last;
        if (last > begin) {
            std::wmemmove(data + packed, data + begin, last - begin);
            packed += last - begin;
            data[packed++] = 0;
            ++count;
        }
        begin = end + 1;
    }
    text.resize(packed);
    return count;
}

void SplitLines(std::wstring text, StringList& lines)
{
    size_t count = PackLines(text);
    lines.AddPacked(std::move(text), count);
}

}  // namespace

bool ReadTextLines(const std::wstring& path, StringList& lines)
{
    DiskFile file;
    if (path.empty()) {
        file.UseStandardInput();
    } else if (!file.Open(path, 0)) {
        return false;
    }
    std::vector<unsigned char> bytes;
    ReadAll(file, bytes);
    SplitLines(Decode(bytes), lines);
    return true;
}
