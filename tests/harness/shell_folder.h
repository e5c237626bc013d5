#pragma once
// The shell's folders (desktop, start menu, program groups, application data) as tests look for
// what a run left in them.

#include <string>

namespace harness {

// The shell's path of the folder (a CSIDL_ value), empty when it has none.
std::wstring ShellFolder(int csidl);

}  // namespace harness
