#pragma once
// Keys every Windows installation has and a new Wine prefix lacks: the shell's handler lists that
// setup adds its handlers to, and the list of registered applications. Without them a prefix is
// not the machine the product is made for: setup creates them as parents of its own entries, and
// the uninstaller, which takes back only its entries, rightly leaves them.

#include <string>
#include <vector>

namespace harness {

// Creates the missing keys for the scope's lifetime; at its end removes, deepest first, those it
// created, and only when they are empty again.
class WindowsShellKeysScope {
public:
    WindowsShellKeysScope();
    ~WindowsShellKeysScope();
    WindowsShellKeysScope(const WindowsShellKeysScope&) = delete;
    WindowsShellKeysScope& operator=(const WindowsShellKeysScope&) = delete;

    const std::vector<std::wstring>& Created() const { return created_; }

private:
    std::vector<std::wstring> created_;  // under HKEY_LOCAL_MACHINE, parents before children
};

// The keys, under HKEY_LOCAL_MACHINE.
const std::vector<std::wstring>& WindowsShellKeys();
// Creates the missing keys; returns every level it created, parents before children.
std::vector<std::wstring> AddMissingWindowsShellKeys();

}  // namespace harness
