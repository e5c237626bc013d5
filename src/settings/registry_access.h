#pragma once
// Every registry access of the program. Each operation first offers the request to the settings
// store, which may answer it from the portable settings file or skip it; only otherwise is the
// registry used. Keys are composed with ProductKeyPath (product_key.h): settings are named by keys
// relative to the product key, integration keys by absolute or classes-root keys.
//
// Writes create the whole key path and return a Win32 error code (0 on success); reads fall back
// to the default on any failure; deletions ignore errors, and a missing key or value is none.

#include <windows.h>

#include <cstddef>
#include <string>

LONG WriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value);
LONG WriteStringUser(const std::wstring& key, const std::wstring& name, const std::wstring& value);
LONG WriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
LONG WriteDwordUser(const std::wstring& key, const std::wstring& name, DWORD value);

// Reads a value of any type as text into buffer (capacity in characters, terminator included). A
// value that does not fit fails, and then the default, cut to capacity - 1 characters, is copied.
// True when the value was read.
bool ReadString(HKEY root, const std::wstring& key, const std::wstring& name, wchar_t* buffer, size_t capacity,
                const std::wstring& defaultValue);
const size_t kUserStringCapacity = 1024;
// With the default "*.iso".
bool ReadStringUser(const std::wstring& key, const std::wstring& name, wchar_t (&buffer)[kUserStringCapacity]);
// Reads a value of up to 65535 characters whole.
bool ReadStringValue(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& out,
                     const std::wstring& defaultValue);
bool ReadStringValueUser(const std::wstring& key, const std::wstring& name, std::wstring& out,
                         const std::wstring& defaultValue);

// Characters including the terminator; 0 when the value is missing.
size_t ValueLength(HKEY root, const std::wstring& key, const std::wstring& name);
// The value's size in bytes from the registry itself, or 0 on failure.
DWORD QueryValueSize(HKEY root, const std::wstring& key, const std::wstring& name);
// The first four bytes of the value, whatever its type, or the default when it cannot be read.
DWORD ReadDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD defaultValue);
DWORD ReadDwordUser(const std::wstring& key, const std::wstring& name, DWORD defaultValue);

// Always in the process's own registry view.
LONG DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name);
// Only a key without subkeys goes; one that has some gives ERROR_KEY_HAS_CHILDREN, not told as a failure.
LONG DeleteKey(HKEY root, const std::wstring& key);
// The key and everything below it, in the process's own view; nothing outside it. An empty
// composed key (the classes root itself) is left alone (ERROR_INVALID_PARAMETER). A tree of which
// part stays gives the error that kept its top key.
LONG DeleteKeyTree(HKEY root, const std::wstring& key);
bool ClassesKeyExists(const std::wstring& key);

// Writes, reads and DeleteKey work in the 32-bit view while this is set.
void SetRegistryView(bool use32);
REGSAM RegistryView();
