#pragma once
// The texts of the tool's string table, which every test program carries too, so that a test
// compares what a window shows with the text the tool means to show.

#include <windows.h>

#include <string>

namespace harness {

// The string of the test program's own table; empty when it has none of that number.
std::wstring OwnString(UINT id);

}  // namespace harness
