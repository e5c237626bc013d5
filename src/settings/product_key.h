#pragma once
// Where a setting's key lies in the registry. Under the user and machine roots a key is relative to
// the product key unless it starts with a backslash (then it is absolute from the root, without the
// backslash); under any other root it is used as given.

#include <windows.h>

#include <string>

extern const wchar_t kProductKey[];

std::wstring ProductKeyPath(HKEY root, const std::wstring& key);

// The user and machine roots, under which relative keys and the portable file apply.
bool IsProductRoot(HKEY root);
