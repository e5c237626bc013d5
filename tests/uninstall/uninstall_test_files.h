#pragma once
// Small file trees for the uninstall tests, made and checked with Win32 directly in extended-length
// form, so that they reach long paths without relying on the code under test.

#include <windows.h>

#include <string>

#include "harness/test_files.h"

inline std::wstring Raw(const std::wstring& fullPath) { return L"\\\\?\\" + fullPath; }

inline bool Exists(const std::wstring& fullPath)
{
    return GetFileAttributesW(Raw(fullPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool MakeFile(const std::wstring& fullPath, const std::string& bytes = "x")
{
    return harness::WriteFileBytes(Raw(fullPath), bytes);
}

inline bool MakeFolder(const std::wstring& fullPath)
{
    return CreateDirectoryW(Raw(fullPath).c_str(), nullptr) != FALSE;
}
