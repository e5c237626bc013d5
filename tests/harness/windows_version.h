#pragma once
// Test helper: the Windows version that programs of one file name see when started in the test
// prefix, put back as it was when the helper goes out of scope. Wine takes a program's version from
// HKCU\Software\Wine\AppDefaults\<exe>\Version, or, with no version named anywhere, from the
// numbers under HKLM's CurrentVersion key.

#include <memory>
#include <string>
#include <vector>

#include "harness/saved_registry_value.h"

namespace harness {

class WindowsVersionScenario {
public:
    explicit WindowsVersionScenario(const std::wstring& exeName);
    ~WindowsVersionScenario();
    WindowsVersionScenario(const WindowsVersionScenario&) = delete;
    WindowsVersionScenario& operator=(const WindowsVersionScenario&) = delete;

    // Windows 10 (build 18362) for the program.
    void Windows10();
    // Windows 11 (10.0 build 22631) for every program started meanwhile; the program's management
    // service is switched off, since its product name would still say "Windows 10".
    void Windows11();
    // Windows XP (5.2, Wine's "winxp64") for the program.
    void WindowsXp();
    // A version Wine knows by name ("win7", "win10", ...) for the program.
    void NamedVersion(const wchar_t* name);
    // Version 10.0 with this build for every program started meanwhile, read from the registry (no
    // version named anywhere).
    void Version10Build(const wchar_t* build);
    // The program's management service switched off: its query fails.
    void ManagementServiceUnavailable();

private:
    std::vector<std::unique_ptr<SavedRegistryValue>> saved_;  // put back in reverse order
    SavedRegistryValue* appVersion_;
    SavedRegistryValue* wbemOverride_;
    SavedRegistryValue* globalVersion_;
    SavedRegistryValue* currentVersion_;
    SavedRegistryValue* major_;
    SavedRegistryValue* minor_;
    SavedRegistryValue* buildNumber_;
    SavedRegistryValue* build_;
};

enum class WindowsVersion { Windows10, Windows11, WindowsXp };

const wchar_t* WindowsVersionName(WindowsVersion version);

// One of the versions for the program for the scope's lifetime; afterwards the prefix is as it was,
// down to Wine's per-program defaults key when the scope made it.
class WindowsVersionScope {
public:
    WindowsVersionScope(const std::wstring& exeName, WindowsVersion version);
    ~WindowsVersionScope();
    WindowsVersionScope(const WindowsVersionScope&) = delete;
    WindowsVersionScope& operator=(const WindowsVersionScope&) = delete;

private:
    bool appDefaultsExisted_;
    std::unique_ptr<WindowsVersionScenario> scenario_;
};

}  // namespace harness
