#pragma once
// File names of shortcuts made from texts that translators supply.

#include <string>

// The text as the name of one file in a folder: every character a file name cannot hold or that
// separates path parts (\ / : * ? " < > | and control characters) becomes "_", spaces at either
// end and dots at the end go (the system would drop them), a name longer than 200 characters is
// cut, and a DOS device name ("NUL", "com1.txt") gets a "_" in front. Empty when nothing is left
// (an empty text, "..", dots and spaces only): then the text names no file at all.
std::wstring HarmlessFileName(const std::wstring& text);
