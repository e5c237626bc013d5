#pragma once
// File-system operations on single entries; each retries once with the extended-length form of its
// path (see second_attempt.h).

#include <cstdint>
#include <string>

#include "fs/file_result.h"

const uint32_t kInvalidAttributes = 0xFFFFFFFF;

// The attributes, or kInvalidAttributes when the entry does not exist or cannot be queried.
uint32_t GetAttributes(const std::wstring& path);
bool PathExists(const std::wstring& path);
bool IsFolderAttr(uint32_t attributes);
bool IsReparseAttr(uint32_t attributes);

// Sets the attributes to none (read-only, hidden and system go).
FileResult ClearAttributes(const std::wstring& path);
FileResult DeleteFileEntry(const std::wstring& path);
FileResult RemoveEmptyFolder(const std::wstring& path);

enum class CreateFolderResult {
    Created = 0,
    Failed = 1,         // also when the folder exists already
    ParentMissing = 2,
};

// The system's error stays the thread's last error.
[[nodiscard]] CreateFolderResult CreateFolder(const std::wstring& path);
[[nodiscard]] bool CreateFolderOk(const std::wstring& path);
