#pragma once
// Several values of one key, written through one key handle instead of a create, set and close for
// each value (WriteString and WriteDword are a writer for one value). Each value is offered to the
// settings store first: while a portable settings file is in use it takes those it keeps, and the
// registry key is opened only for a value that the store passes on. The key is composed as for
// those writes (ProductKeyPath) and opened in the registry view given.

#include <windows.h>

#include <string>

#include "settings/registry_access.h"
#include "util/unique_resource.h"

class KeyWriter {
public:
    KeyWriter(HKEY root, const std::wstring& key, RegistryView view = RegistryView::Own)
        : root_(root), key_(key), view_(view)
    {
    }
    KeyWriter(const KeyWriter&) = delete;
    KeyWriter& operator=(const KeyWriter&) = delete;

    // Win32 error codes (0 on success), as the single-value writes give them.
    LONG WriteString(const std::wstring& name, const std::wstring& value);
    LONG WriteDword(const std::wstring& name, DWORD value);

private:
    LONG SetValue(const std::wstring& name, DWORD type, const void* data, DWORD bytes);

    HKEY root_;
    std::wstring key_;
    RegistryView view_;
    UniqueHkey handle_;
};
