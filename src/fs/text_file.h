#pragma once
// Whole text files read into lines.

#include <string>

#include "util/string_list.h"

// Appends the file's non-empty lines, in order and without trailing blanks, to lines. The encoding
// is taken from the content: UTF-16 (either byte order) or UTF-8 with a byte-order mark, else the
// ANSI code page. An empty path reads standard input. False when the file cannot be opened.
bool ReadTextLines(const std::wstring& path, StringList& lines);

// The text of a file's bytes, the encoding taken from the content as ReadTextLines takes it; a zero
// byte (or a zero unit of UTF-16 text) stays in the text as a zero, for the caller to judge.
std::wstring DecodeText(const std::string& bytes);
