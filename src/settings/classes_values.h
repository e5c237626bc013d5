#pragma once
// Exact reading and writing of values under the classes root, in the process's own registry view:
// type and bytes as the registry holds them, so that a value of another program that setup
// replaces can be given back unchanged. Like every registry access these ask the settings store
// first: while a portable settings file forbids integration, reads report the key as unreadable
// and writes and deletions are skipped.

#include <windows.h>

#include <string>
#include <vector>

struct RegistryValue {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

enum class ClassesRead { Read, NoValue, NoKey, Unreadable };

// The value's text when it is a REG_SZ or REG_EXPAND_SZ holding one string (with or without its
// terminator); false for any other type or data.
bool RegistryValueText(const RegistryValue& value, std::wstring& text);

// One value of a key. NoValue: the key exists without it; NoKey: there is no such key.
ClassesRead ReadClassesValue(const std::wstring& key, const std::wstring& name, RegistryValue& value);

struct ClassesKeyContents {
    std::vector<RegistryValue> values;
    DWORD subkeys = 0;
};
// Every value of a key and the number of its subkeys; Read or NoKey or Unreadable.
ClassesRead ReadClassesKey(const std::wstring& key, ClassesKeyContents& contents);

// Writes the value with its own type and bytes, creating the key path; a Win32 error code.
LONG WriteClassesValue(const std::wstring& key, const RegistryValue& value);

// Removes the key only when it holds neither values nor subkeys; a registry link is never entered.
void DeleteClassesKeyIfEmpty(const std::wstring& key);
