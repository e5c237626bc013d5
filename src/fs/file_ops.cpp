#include "fs/file_ops.h"

#include <windows.h>

#include "fs/second_attempt.h"

uint32_t GetAttributes(const std::wstring& path)
{
    return CallWithSecondAttempt(
        path, [](const std::wstring& p) { return static_cast<uint32_t>(GetFileAttributesW(p.c_str())); },
        [](uint32_t attributes) { return attributes == kInvalidAttributes; });
}

bool PathExists(const std::wstring& path) { return GetAttributes(path) != kInvalidAttributes; }

bool IsFolderAttr(uint32_t attributes)
{
    return attributes != kInvalidAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReparseAttr(uint32_t attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
