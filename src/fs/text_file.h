#pragma once
// Whole text files read into lines.

#include <cstddef>
#include <string>

#include "util/string_list.h"

// Appends the file's non-empty lines, in order and without trailing blanks, to lines. The encoding
// is taken from the content: UTF-16 (either byte order) or UTF-8 with a byte-order mark, else the
// ANSI code page. Bytes of UTF-8 text that cannot be decoded become replacement characters (U+FFFD);
// the text after them is read as usual. An empty path reads standard input. False when the file
// cannot be opened.
bool ReadTextLines(const std::wstring& path, StringList& lines);

// The whole text of a file, decoded as ReadTextLines decodes it, for a reader that finds the lines
// itself (see text_lines.h): the text begins at start, behind the byte-order mark of UTF-16 text,
// which is left in place (taking it off would move the whole text). An empty path reads standard
// input. False when the file cannot be opened.
bool ReadText(const std::wstring& path, std::wstring& text, size_t& start);
// The same, telling whether the text holds all the file does: false when bytes that could not be
// decoded were replaced, so that writing the text back would lose them.
bool ReadText(const std::wstring& path, std::wstring& text, size_t& start, bool& exact);

// The text of a file's bytes, the encoding taken from the content as ReadTextLines takes it; a zero
// byte (or a zero unit of UTF-16 text) stays in the text as a zero, for the caller to judge.
std::wstring DecodeText(const std::string& bytes);
