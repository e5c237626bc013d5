#pragma once
// The Windows version a program of the prefix sees, set for the lifetime of a scope and put back
// as it was at its end. Windows 10 and XP are Wine's per-program versions; Windows 11 is not a
// named version, so it takes the machine's version numbers (prefix-wide) with the program's
// management query switched off, which would otherwise still name Windows 10.

#include <memory>
#include <string>
#include <vector>

class SavedRegistryValue;

namespace harness {

enum class WindowsVersion { Windows10, Windows11, WindowsXp };

const wchar_t* WindowsVersionName(WindowsVersion version);

class WindowsVersionScope {
public:
    // For the program of that file name (e.g. "Uninstall.exe").
    WindowsVersionScope(const std::wstring& programName, WindowsVersion version);
    ~WindowsVersionScope();
    WindowsVersionScope(const WindowsVersionScope&) = delete;
    WindowsVersionScope& operator=(const WindowsVersionScope&) = delete;

private:
    std::vector<std::unique_ptr<SavedRegistryValue>> saved_;
    bool appDefaultsExisted_ = true;
};

}  // namespace harness
