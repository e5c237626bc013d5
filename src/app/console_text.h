#pragma once
// Text for the console the program was started from. The program is a GUI program and has no
// console of its own: a command prompt or a script that started it sees the text only when the
// program writes to the standard output it was handed (a file or a pipe, "> out.txt") or attaches
// to the starting console.

#include <string>
#include <vector>

// Writes the lines, each ended with CR LF: as UTF-8 to a redirected standard output, else as text
// to the parent's console. False when there is neither, or nothing could be written.
bool WriteToStartingConsole(const std::vector<std::wstring>& lines);
