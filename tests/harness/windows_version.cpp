#include "harness/windows_version.h"

#include <windows.h>

#include "harness/saved_registry_value.h"
#include "util/unique_resource.h"

namespace harness {

namespace {

const wchar_t kNtVersionKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
const wchar_t kAppDefaultsKey[] = L"Software\\Wine\\AppDefaults";

bool KeyExists(const wchar_t* path)
{
    UniqueHkey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace

const wchar_t* WindowsVersionName(WindowsVersion version)
{
    switch (version) {
    case WindowsVersion::Windows10: return L"Windows 10";
    case WindowsVersion::Windows11: return L"Windows 11";
    case WindowsVersion::WindowsXp: return L"Windows XP";
    }
    return L"";
}

WindowsVersionScope::WindowsVersionScope(const std::wstring& programName, WindowsVersion version)
{
    appDefaultsExisted_ = KeyExists(kAppDefaultsKey);
    const std::wstring defaults = std::wstring(kAppDefaultsKey) + L"\\" + programName;
    auto save = [this](HKEY root, const std::wstring& key, const wchar_t* name) {
        saved_.push_back(std::make_unique<SavedRegistryValue>(root, key, name));
        return saved_.back().get();
    };
    SavedRegistryValue* programVersion = save(HKEY_CURRENT_USER, defaults, L"Version");
    if (version == WindowsVersion::Windows10) {
        programVersion->SetString(L"win10");
        return;
    }
    if (version == WindowsVersion::WindowsXp) {
        programVersion->SetString(L"winxp64");
        return;
    }
    programVersion->Remove();
    save(HKEY_CURRENT_USER, L"Software\\Wine", L"Version")->Remove();
    save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentVersion")->SetString(L"10.0");
    save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentMajorVersionNumber")->SetDword(10);
    save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentMinorVersionNumber")->SetDword(0);
    save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentBuildNumber")->SetString(L"22631");
    save(HKEY_LOCAL_MACHINE, kNtVersionKey, L"CurrentBuild")->SetString(L"22631");
    save(HKEY_CURRENT_USER, defaults + L"\\DllOverrides", L"wbemprox")->SetString(L"");
}

WindowsVersionScope::~WindowsVersionScope()
{
    // Put back in reverse order, so that a value saved twice ends as it first was.
    while (!saved_.empty()) saved_.pop_back();
    if (!appDefaultsExisted_) RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaultsKey);  // only when empty again
}

}  // namespace harness
