#include "fs/text_file.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "fs/disk_file.h"
#include "fs/text_lines.h"
#include "util/encoding.h"
#include "util/text_buffer.h"

namespace {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

const size_t kReadChunk = 4096;

// A file's bytes, held in 16-bit units: UTF-16 text in the machine's own byte order (little-endian
// on every Windows machine) then needs no decoding, only the mark taken off.
class FileBytes {
public:
    size_t Size() const { return size_; }
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(units_.data()); }
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(&units_[0]); }
    void Reserve(size_t bytes) { units_.reserve((bytes + 1) / 2); }
    void Resize(size_t bytes)
    {
        units_.resize((bytes + 1) / 2);
        size_ = bytes;
    }
    // The whole 16-bit units, an odd last byte left out; the bytes are gone afterwards.
    std::wstring TakeUnits()
    {
        units_.resize(size_ / 2);
        size_ = 0;
        return std::move(units_);
    }

private:
    std::wstring units_;
    size_t size_ = 0;
};

bool ReadAll(DiskFile& file, FileBytes& bytes)
{
    // A file of known length is read in one piece; the loop still ends on the read that gives 0,
    // so a file that grows meanwhile, or standard input, is read to its end. The room for that
    // last read is reserved with the first, so the buffer is not moved for it.
    size_t chunk = kReadChunk;
    if (file.IsOpened()) {
        int64_t length = file.FileLength();
        if (length > 0 && static_cast<uint64_t>(length) < (1ull << 30)) chunk = static_cast<size_t>(length) + 1;
    }
    bytes.Reserve(chunk + kReadChunk);
    for (;;) {
        size_t used = bytes.Size();
        bytes.Resize(used + chunk);
        int64_t got = file.Read(bytes.Data() + used, chunk);
        bytes.Resize(used + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got <= 0) return true;
        chunk = kReadChunk;
    }
}

// UTF-16 text always has some high byte that is a control byte (zero, for Latin text) in its
// units; a file that merely starts with the mark bytes does not.
bool HasUtf16ControlHighByte(const FileBytes& bytes, size_t firstHigh)
{
    const unsigned char* data = bytes.Data();
    for (size_t i = firstHigh; i < bytes.Size(); i += 2) {
        unsigned char b = data[i];
        if (b < 0x20 && b != 0x0A && b != 0x0D) return true;
    }
    return false;
}

TextEncoding DetectEncoding(const FileBytes& bytes)
{
    const unsigned char* data = bytes.Data();
    const size_t size = bytes.Size();
    // The mark decides: text after it that is not all valid is still UTF-8, with its bad bytes
    // replaced, not text in another encoding that happens to begin with these three bytes.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return TextEncoding::Utf8;
    if (size >= 3) {
        if (data[0] == 0xFF && data[1] == 0xFE && HasUtf16ControlHighByte(bytes, 3)) return TextEncoding::Utf16Le;
        if (data[0] == 0xFE && data[1] == 0xFF && HasUtf16ControlHighByte(bytes, 2)) return TextEncoding::Utf16Be;
    }
    return TextEncoding::Ansi;
}

// The text with its byte-order mark still in front (dropping it here would move the whole text),
// its units in the given byte order.
std::wstring DecodeUtf16(FileBytes& bytes, bool bigEndian)
{
    std::wstring text = bytes.TakeUnits();
    if (bigEndian) {
        for (wchar_t& unit : text) unit = static_cast<wchar_t>((unit << 8) | (unit >> 8));
    }
    return text;
}

// The converters stop at a zero byte. Each run between zero bytes is converted on its own and the
// zeros are kept, so that a zero ends its own line only, as it does in UTF-16 text.
template <typename Convert>
std::wstring DecodeRuns(const char* data, size_t size, Convert convert)
{
    std::wstring text;
    size_t begin = 0;
    for (;;) {
        size_t end = begin;
        while (end < size && data[end] != 0) ++end;
        text += convert(std::string(data + begin, end - begin));
        if (end >= size) return text;
        text.push_back(L'\0');
        begin = end + 1;
    }
}

// The text begins at start: after the byte-order mark of UTF-16 text, which is left in place.
// exact tells whether the text holds all the bytes did (no byte was replaced).
std::wstring Decode(FileBytes& bytes, size_t& start, bool& exact)
{
    const char* data = reinterpret_cast<const char*>(bytes.Data());
    start = 0;
    exact = true;
    switch (DetectEncoding(bytes)) {
    case TextEncoding::Utf16Le:
        start = 1;
        return DecodeUtf16(bytes, false);
    case TextEncoding::Utf16Be:
        start = 1;
        return DecodeUtf16(bytes, true);
    case TextEncoding::Utf8:
        return DecodeRuns(data + 3, bytes.Size() - 3, [&exact](const std::string& run) {
            // No byte makes more than one unit: the buffer holds the whole run.
            std::wstring buffer(run.size() + 1, 0);
            if (!Utf8ToWide(run.c_str(), &buffer[0], buffer.size())) exact = false;
            return std::wstring(buffer.c_str());
        });
    case TextEncoding::Ansi:
        break;
    }
    return DecodeRuns(data, bytes.Size(), [](const std::string& run) {
        std::wstring text;
        AnsiToWide(run, text);
        return text;
    });
}

// Rewrites the text from start on as its non-empty lines without trailing blanks, each followed
// by a terminator, and gives their number. Lines only move towards the front, so the text is its
// own output.
size_t PackLines(std::wstring& text, size_t start)
{
    // With a line break after every line, each line's terminator has the place of its break.
    text.push_back(L'\n');
    wchar_t* data = &text[0];
    size_t packed = 0;
    size_t count = ForEachLine(data, start, text.size(), [data, &packed](const wchar_t* line, size_t length) {
        std::wmemmove(data + packed, line, length);
        packed += length;
        data[packed++] = 0;
    });
    text.resize(packed);
    return count;
}

void SplitLines(std::wstring text, size_t start, StringList& lines)
{
    size_t count = PackLines(text, start);
    lines.AddPacked(std::move(text), count);
}

}  // namespace

std::wstring DecodeText(const std::string& bytes)
{
    FileBytes fileBytes;
    fileBytes.Resize(bytes.size());
    if (!bytes.empty()) std::memcpy(fileBytes.Data(), bytes.data(), bytes.size());
    size_t start = 0;
    bool exact = true;
    std::wstring text = Decode(fileBytes, start, exact);
    text.erase(0, start);
    return text;
}

bool ReadText(const std::wstring& path, std::wstring& text, size_t& start)
{
    bool exact = true;
    return ReadText(path, text, start, exact);
}

bool ReadText(const std::wstring& path, std::wstring& text, size_t& start, bool& exact)
{
    DiskFile file;
    if (path.empty()) {
        file.UseStandardInput();
    } else if (!file.Open(path, 0)) {
        return false;
    }
    FileBytes bytes;
    ReadAll(file, bytes);
    text = Decode(bytes, start, exact);
    return true;
}

bool ReadTextLines(const std::wstring& path, StringList& lines)
{
    std::wstring text;
    size_t start = 0;
    if (!ReadText(path, text, start)) return false;
    SplitLines(std::move(text), start, lines);
    return true;
}
