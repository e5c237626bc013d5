#pragma once
// The shell's folders (desktop, start menu, program groups, application data) and the shortcuts in
// them, as tests look for what a run left there.

#include <string>

namespace harness {

// The shell's path of the folder (a CSIDL_ value), empty when it has none.
std::wstring ShellFolder(int csidl);
// The target path a shortcut file stores, read through the shell's link object (COM initialised by
// the caller); "?" when the file cannot be read as a shortcut.
std::wstring ShortcutTarget(const std::wstring& path);

}  // namespace harness
