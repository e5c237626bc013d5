/*
 * Saves one registry value and whether its key existed, then restores both in the destructor. The
 * setters write through the saved root, key and name, so a test can change the value many times
 * before it is restored.
 */
#include "harness/saved_registry_value.h"

#include "util/unique_resource.h"

SavedRegistryValue::SavedRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name)
    : root_(root), key_(key), name_(name)
{
    UniqueHkey handle;
    keyExisted_ = RegOpenKeyExW(root_, key_.c_str(), 0, KEY_QUERY_VALUE, handle.put()) == ERROR_SUCCESS;
    if (!keyExisted_) return;
    DWORD size = 0;
    // The first query only learns the type and size. A missing value leaves valueExisted_ false,
    // and the destructor will then remove the value.
    if (RegQueryValueExW(handle.get(), name_.c_str(), nullptr, &type_, nullptr, &size) != ERROR_SUCCESS) return;
    data_.resize(size);
    valueExisted_ = RegQueryValueExW(handle.get(), name_.c_str(), nullptr, &type_, data_.data(), &size) ==
                    ERROR_SUCCESS;
    // Shrinks the data to the size the second query actually returned.
    data_.resize(size);
}

SavedRegistryValue::~SavedRegistryValue()
{
    // The original value is written back with its original type. A key that existed is never
    // deleted here.
    if (valueExisted_) {
        RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), type_, data_.data(), static_cast<DWORD>(data_.size()));
        return;
    }
    Remove();
    // A key this helper created goes again, as long as nothing else was put into it.
    if (!keyExisted_) RegDeleteKeyW(root_, key_.c_str());
}

void SavedRegistryValue::SetString(const std::wstring& value)
{
    // The size includes the terminating null, as REG_SZ data expects.
    RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SavedRegistryValue::SetDword(DWORD value)
{
    RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), REG_DWORD, &value, sizeof(value));
}

void SavedRegistryValue::Remove() { RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str()); }
