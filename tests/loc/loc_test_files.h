#pragma once
// Files for the localization tests: a private folder in the prefix's temporary folder, and
// language-file bytes in either encoding.

#include <windows.h>

#include <string>

#include "fs/path.h"
#include "harness/test_files.h"
#include "util/unique_resource.h"

inline std::string Utf16Bytes(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

inline std::string AsciiBytes(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) bytes.push_back(static_cast<char>(c));
    return bytes;
}

inline bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    return harness::WriteFileBytes(path, bytes);
}

// A fresh folder in the temporary folder, removed with its files when the object goes.
class ScratchFolder {
public:
    ScratchFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = JoinPath(temp, L"loctest" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                   std::to_wstring(counter_++));
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~ScratchFolder()
    {
        WIN32_FIND_DATAW found;
        {
            UniqueFindHandle find(FindFirstFileW(JoinPath(path_, L"*").c_str(), &found));
            if (find) {
                do {
                    DeleteFileW(JoinPath(path_, found.cFileName).c_str());
                } while (FindNextFileW(find.get(), &found));
            }
        }
        RemoveDirectoryW(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return JoinPath(path_, name); }

private:
    static inline int counter_ = 0;
    std::wstring path_;
};
