#pragma once
// Writing fixture files as they would be on a user's disk.

#include <map>
#include <string>
#include <vector>

namespace harness {

// Replaces the file with exactly these bytes; false when it cannot be written whole.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// The file's bytes, read while others may have it open; empty when it cannot be opened.
std::string ReadFileBytes(const std::wstring& path);
// The bytes of a UTF-16LE text file with its byte-order mark.
std::string Utf16LeWithMark(const std::wstring& text);
// Each character as one byte, its low one: the 8-bit form of ASCII text (a list's line, a message).
// Text outside ASCII wants ToUtf8 (harness/machine_snapshot.h).
std::string AsciiBytes(const std::wstring& text);
// The lines of a text with CR LF line ends (a log, a script), without the line ends.
std::vector<std::string> TextLines(const std::string& text);

// The lines of a portable settings file as written (UTF-16LE with its mark, else one byte a
// character), line ends and trailing blanks dropped; empty without a file.
std::vector<std::wstring> ReadIniLines(const std::wstring& path);
// Its entries (name -> value, quotes dropped).
std::map<std::wstring, std::wstring> ReadIniEntries(const std::wstring& path);

}  // namespace harness
