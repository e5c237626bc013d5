#pragma once
// Several values of one key relative to the user's product key, written through one key handle
// instead of a create, set and close for each value. Each value is offered to the settings store
// first, as WriteStringUser and WriteDwordUser do: while a portable settings file is in use it takes
// them, and the registry key is opened only for a value that the store passes on. The key is
// opened in the registry view in force at the first such value.

#include <windows.h>

#include <string>

#include "util/unique_resource.h"

class UserKeyWriter {
public:
    explicit UserKeyWriter(const std::wstring& key) : key_(key) {}
    UserKeyWriter(const UserKeyWriter&) = delete;
    UserKeyWriter& operator=(const UserKeyWriter&) = delete;

    // Win32 error codes (0 on success), as the single-value writes give them.
    LONG WriteString(const std::wstring& name, const std::wstring& value);
    LONG WriteDword(const std::wstring& name, DWORD value);

private:
    LONG SetValue(const std::wstring& name, DWORD type, const void* data, DWORD bytes);

    std::wstring key_;
    UniqueHkey handle_;
};
