#pragma once
// Direct reads of a registry value as text, for the few settings that never go through the
// settings store.

#include <windows.h>

#include <cstddef>
#include <string>

// The value's data as text up to its first zero, whatever its registry type, at most maxChars
// characters. False (out unchanged) when the key or the value cannot be read.
bool ReadRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* name, size_t maxChars, std::wstring& out);
