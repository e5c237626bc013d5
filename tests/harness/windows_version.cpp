#include "harness/windows_version.h"

#include <windows.h>

namespace harness {

namespace {

const wchar_t kNtVersionKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";

}  // namespace

WindowsVersionScenario::WindowsVersionScenario(const std::wstring& exeName)
{
    const std::wstring defaults = L"Software\\Wine\\AppDefaults\\" + exeName;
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

void WindowsVersionScenario::Windows10() { appVersion_->SetString(L"win10"); }

void WindowsVersionScenario::Windows11()
{
    appVersion_->Remove();
    globalVersion_->Remove();
    currentVersion_->SetString(L"10.0");
    major_->SetDword(10);
    minor_->SetDword(0);
    buildNumber_->SetString(L"22631");
    build_->SetString(L"22631");
    wbemOverride_->SetString(L"");
}

}  // namespace harness
