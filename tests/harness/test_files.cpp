/*
 * Writes fixture files byte for byte and reads them back as raw bytes, as lines or as name-value
 * entries. ReadIniLines decodes what ReadFileBytes returns, and ReadIniEntries splits the lines
 * ReadIniLines gives, so a missing file yields no lines and no entries.
 */
#include "harness/test_files.h"

#include <windows.h>

#include "util/unique_resource.h"

namespace harness {

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates a file that already exists, and share mode 0 keeps others from
    // opening it while it is written.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // A short write counts as a failure, as does a failed WriteFile.
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    if (!file) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

std::string Utf16LeWithMark(const std::wstring& text)
{
    // The mark FF FE, then each UTF-16 unit low byte first: L"A" becomes FF FE 41 00.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

std::vector<std::wstring> ReadIniLines(const std::wstring& path)
{
    const std::string bytes = ReadFileBytes(path);
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    else
        for (char c : bytes) text.push_back(static_cast<unsigned char>(c));
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without '\n' is still taken, while a text ending in '\n' gets no empty last
        // line because the loop stops once start reaches the end.
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::map<std::wstring, std::wstring> ReadIniEntries(const std::wstring& path)
{
    std::map<std::wstring, std::wstring> entries;
    for (const std::wstring& line : ReadIniLines(path)) {
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        std::wstring value = line.substr(equals + 1);
        // Quotes go only when they close both ends. Names are not trimmed, lines without '='
        // (section headers) are skipped, and emplace keeps the first of duplicate names.
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
        entries.emplace(line.substr(0, equals), value);
    }
    return entries;
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        // Only CR LF splits: "a\r\nb\nc" gives "a" and "b\nc", and a trailing CR LF adds no empty
        // line because at then passes the end.
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string AsciiBytes(const std::wstring& text)
{
    std::string bytes;
    // The conversion keeps the low 8 bits, so L'\xE9' becomes the byte E9.
    for (wchar_t c : text) bytes += static_cast<char>(c);
    return bytes;
}

}  // namespace harness
