/*
 * Changes the Windows version that Wine reports to one program for a test. WindowsVersionScenario
 * saves eight registry values through SavedRegistryValue on construction and changes them through
 * its version methods. Destroying it destroys those saved values in the reverse order of their
 * creation. WindowsVersionScope applies one named version, and once the scenario is gone it
 * deletes Wine's AppDefaults key if that key did not exist before.
 */
#include "harness/windows_version.h"

#include <windows.h>

#include "util/unique_resource.h"

namespace harness {

namespace {

const wchar_t kNtVersionKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
const wchar_t kAppDefaultsKey[] = L"Software\\Wine\\AppDefaults";

bool AppDefaultsExist()
{
    UniqueHkey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, kAppDefaultsKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace

WindowsVersionScenario::WindowsVersionScenario(const std::wstring& exeName)
{
    const std::wstring defaults = L"Software\\Wine\\AppDefaults\\" + exeName;
    // saved_ owns each value, and the returned pointer stays valid because growing the vector
    // moves the unique_ptr objects, not the values they point to.
    auto save = [this](HKEY root, const std::wstring& key, const wchar_t* name) {
        saved_.push_back(std::make_unique<SavedRegistryValue>(root, key, name));
        return saved_.back().get();
    };
    appVersion_ = save(HKEY_CURRENT_USER, defaults, L"Version");
    wbemOverride_ = save(HKEY_CURRENT_USER, defaults + L"\\DllOverrides", L"wbemprox");
    globalVersion_ = save(HKEY_CURRENT_USER, L"Software\\Wine", L"Version");
    currentVersion_ = save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentVersion");
    major_ = save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentMajorVersionNumber");
    minor_ = save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentMinorVersionNumber");
    buildNumber_ = save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentBuildNumber");
    build_ = save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentBuild");
}

WindowsVersionScenario::~WindowsVersionScenario()
{
    // The override's key goes before the key that holds it.
    while (!saved_.empty()) saved_.pop_back();
}

void WindowsVersionScenario::Windows10() { NamedVersion(L"win10"); }

void WindowsVersionScenario::Windows11()
{
    // Windows 11 is given as version 10.0 with build 22631, not as a named version.
    Version10Build(L"22631");
    ManagementServiceUnavailable();
}

void WindowsVersionScenario::WindowsXp() { NamedVersion(L"winxp64"); }

void WindowsVersionScenario::NamedVersion(const wchar_t* name) { appVersion_->SetString(name); }

void WindowsVersionScenario::Version10Build(const wchar_t* build)
{
    // The named versions are removed at both the program and the global level, and the NT values
    // are written directly: CurrentVersion as the string "10.0", major and minor as DWORDs, and
    // both build values as the same string.
    appVersion_->Remove();
    globalVersion_->Remove();
    currentVersion_->SetString(L"10.0");
    major_->SetDword(10);
    minor_->SetDword(0);
    buildNumber_->SetString(build);
    build_->SetString(build);
}

// An empty string for wbemprox, set only under this program's DllOverrides.
void WindowsVersionScenario::ManagementServiceUnavailable() { wbemOverride_->SetString(L""); }

const wchar_t* WindowsVersionName(WindowsVersion version)
{
    switch (version) {
    case WindowsVersion::Windows10: return L"Windows 10";
    case WindowsVersion::Windows11: return L"Windows 11";
    case WindowsVersion::WindowsXp: return L"Windows XP";
    }
    // Reached only for a value outside the listed enumerators.
    return L"";
}

WindowsVersionScope::WindowsVersionScope(const std::wstring& exeName, WindowsVersion version)
    : appDefaultsExisted_(AppDefaultsExist()), scenario_(std::make_unique<WindowsVersionScenario>(exeName))
{
    switch (version) {
    case WindowsVersion::Windows10: scenario_->Windows10(); break;
    case WindowsVersion::Windows11: scenario_->Windows11(); break;
    case WindowsVersion::WindowsXp: scenario_->WindowsXp(); break;
    }
}

WindowsVersionScope::~WindowsVersionScope()
{
    // The scenario goes first, so its values under AppDefaults are dealt with before the parent
    // key. RegDeleteKeyW does not delete a key that still has subkeys, so AppDefaults stays if
    // anything remains under it.
    scenario_.reset();
    if (!appDefaultsExisted_) RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaultsKey);  // only when empty again
}

}  // namespace harness
