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
#include <vector>

// The registry view a call works in: the process's own (64-bit) one, or the 32-bit one that
// 32-bit programs see (KEY_WOW64_32KEY). Every call names its view; none is switched for the
// process.
enum class RegistryView { Own, Wow32 };
// The access flag that opens a key in the view.
inline REGSAM ViewAccess(RegistryView view) { return view == RegistryView::Wow32 ? KEY_WOW64_32KEY : 0; }

LONG WriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value,
                 RegistryView view = RegistryView::Own);
LONG WriteStringUser(const std::wstring& key, const std::wstring& name, const std::wstring& value);
LONG WriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value,
                RegistryView view = RegistryView::Own);
LONG WriteDwordUser(const std::wstring& key, const std::wstring& name, DWORD value);

// Reads a value of any type as text into buffer (capacity in characters, terminator included). A
// value that does not fit fails, and then the default, cut to capacity - 1 characters, is copied.
// True when the value was read.
bool ReadString(HKEY root, const std::wstring& key, const std::wstring& name, wchar_t* buffer, size_t capacity,
                const std::wstring& defaultValue, RegistryView view = RegistryView::Own);
const size_t kUserStringCapacity = 1024;
// With the default "*.iso".
bool ReadStringUser(const std::wstring& key, const std::wstring& name, wchar_t (&buffer)[kUserStringCapacity]);
// Reads a value of up to 65535 characters whole.
bool ReadStringValue(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& out,
                     const std::wstring& defaultValue, RegistryView view = RegistryView::Own);
bool ReadStringValueUser(const std::wstring& key, const std::wstring& name, std::wstring& out,
                         const std::wstring& defaultValue);

// Characters including the terminator; 0 when the value is missing.
size_t ValueLength(HKEY root, const std::wstring& key, const std::wstring& name,
                   RegistryView view = RegistryView::Own);
// The value's size in bytes from the registry itself, or 0 on failure.
DWORD QueryValueSize(HKEY root, const std::wstring& key, const std::wstring& name,
                     RegistryView view = RegistryView::Own);
// The first four bytes of the value, whatever its type, or the default when it cannot be read.
DWORD ReadDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD defaultValue,
                RegistryView view = RegistryView::Own);
DWORD ReadDwordUser(const std::wstring& key, const std::wstring& name, DWORD defaultValue);

LONG DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name,
                 RegistryView view = RegistryView::Own);
// Only a key without subkeys goes; one that has some gives ERROR_KEY_HAS_CHILDREN, not told as a failure.
LONG DeleteKey(HKEY root, const std::wstring& key, RegistryView view = RegistryView::Own);
// The key and everything below it, in the process's own view; nothing outside it. An empty
// composed key (the classes root itself) is left alone (ERROR_INVALID_PARAMETER). A tree of which
// part stays gives the error that kept its top key.
LONG DeleteKeyTree(HKEY root, const std::wstring& key);
bool ClassesKeyExists(const std::wstring& key);

// The value's type and bytes as the registry holds them, in the view; read through the settings
// store like every read (a value the portable file keeps comes back as REG_SZ text, or as REG_DWORD
// when it was asked for as a number: wantedType). ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a value
// or key that is not there, or the error of the read.
LONG ReadValueBytes(HKEY root, const std::wstring& key, const std::wstring& name, DWORD wantedType, DWORD& type,
                    std::vector<BYTE>& data, RegistryView view = RegistryView::Own);
