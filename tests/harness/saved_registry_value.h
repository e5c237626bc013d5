#pragma once
// Test helper: remembers one registry value (and whether its key existed) and puts both back as they
// were when it goes out of scope, so a test may change the shared prefix's registry freely.

#include <windows.h>

#include <string>
#include <vector>

class SavedRegistryValue {
public:
    SavedRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name);
    ~SavedRegistryValue();
    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

    void SetString(const std::wstring& value);
    void SetDword(DWORD value);
    void Remove();

private:
    HKEY root_;
    std::wstring key_;
    std::wstring name_;
    bool keyExisted_ = false;
    bool valueExisted_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};
