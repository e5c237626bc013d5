#include "fs/text_file.h"

#include <vector>

#include "fs/disk_file.h"
#include "util/encoding.h"
#include "util/text_buffer.h"

namespace {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

const size_t kReadChunk = 4096;

bool ReadAll(DiskFile& file, std::vector<unsigned char>& bytes)
{
    for (;;) {
        size_t used = bytes.size();
        bytes.resize(used + kReadChunk);
        int64_t got = file.Read(bytes.data() + used, kReadChunk);
        bytes.resize(used + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got <= 0) return true;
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
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        unsigned high = bigEndian ? bytes[i] : bytes[i + 1];
        unsigned low = bigEndian ? bytes[i + 1] : bytes[i];
        text.push_back(static_cast<wchar_t>((high << 8) | low));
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

void SplitLines(const std::wstring& text, StringList& lines)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(begin, end - begin);
        while (!line.empty() && IsBlank(line.back())) line.pop_back();
        if (!line.empty()) lines.Add(line.c_str());
        begin = end + 1;
    }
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
