#pragma once
// File-system operations; each retries once with the extended-length form of its path.

#include <cstdint>
#include <string>

const uint32_t kInvalidAttributes = 0xFFFFFFFF;

// The attributes, or kInvalidAttributes when the entry does not exist or cannot be queried.
uint32_t GetAttributes(const std::wstring& path);
bool PathExists(const std::wstring& path);
bool IsFolderAttr(uint32_t attributes);
bool IsReparseAttr(uint32_t attributes);
