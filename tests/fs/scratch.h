#pragma once
// A folder of its own on drive C: for each test, made current during the test and removed with
// everything in it afterwards. The helpers here use Win32 directly with extended-length paths, so
// that they reach what the code under test made (long paths, names ending in dots) without relying
// on that code.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "util/unique_resource.h"

inline std::wstring Extended(const std::wstring& fullPath) { return L"\\\\?\\" + fullPath; }

inline DWORD RawAttributes(const std::wstring& fullPath) { return GetFileAttributesW(Extended(fullPath).c_str()); }

inline bool RawExists(const std::wstring& fullPath) { return RawAttributes(fullPath) != INVALID_FILE_ATTRIBUTES; }

// Removes a tree; reparse points are removed themselves, never followed.
inline void RemoveTreeRaw(const std::wstring& fullPath)
{
    DWORD attributes = RawAttributes(fullPath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(Extended(fullPath).c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(Extended(fullPath).c_str());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        WIN32_FIND_DATAW data;
        UniqueFindHandle search(FindFirstFileW(Extended(fullPath + L"\\*").c_str(), &data));
        if (search.valid()) {
            do {
                std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") RemoveTreeRaw(fullPath + L"\\" + name);
            } while (FindNextFileW(search.get(), &data));
        }
    }
    RemoveDirectoryW(Extended(fullPath).c_str());
}

inline bool MakeFolderRaw(const std::wstring& fullPath)
{
    return CreateDirectoryW(Extended(fullPath).c_str(), nullptr) != FALSE;
}

inline bool WriteFileRaw(const std::wstring& fullPath, const std::string& bytes)
{
    UniqueFileHandle file(CreateFileW(Extended(fullPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
}

inline std::string ReadFileRaw(const std::wstring& fullPath)
{
    UniqueFileHandle file(CreateFileW(Extended(fullPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    if (!file.valid()) return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// The names in a folder, "." and ".." left out, in the order the file system gives them.
inline std::vector<std::wstring> ListNamesRaw(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW(Extended(folder + L"\\*").c_str(), &data));
    if (!search.valid()) return names;
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search.get(), &data));
    return names;
}

inline std::wstring CurrentFolderRaw()
{
    std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr) + 1);
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    return std::wstring(buffer.data(), length);
}

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::wstring wideName;
        for (const char* c = name; *c; ++c) wideName.push_back(*c == '/' ? L'_' : static_cast<wchar_t>(*c));
        MakeFolderRaw(L"C:\\korvid-fs-tests");
        root_ = L"C:\\korvid-fs-tests\\" + wideName;
        RemoveTreeRaw(root_);
        ASSERT_TRUE(MakeFolderRaw(root_));
        savedCurrent_ = CurrentFolderRaw();
        ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    }

    void TearDown() override
    {
        SetCurrentDirectoryW(savedCurrent_.c_str());
        RemoveTreeRaw(root_);
    }

    std::wstring At(const std::wstring& name) const { return root_ + L"\\" + name; }

    std::wstring root_;
    std::wstring savedCurrent_;
};
