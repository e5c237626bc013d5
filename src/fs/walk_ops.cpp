#include "fs/walk_ops.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/second_attempt.h"

namespace {

// The plain form reaches every path shorter than this (a folder's limit, the lower of the two).
const size_t kPlainFormLimit = MAX_PATH - 12;

bool ExtendedFormCanHelp(const std::wstring& path)
{
    if (path.size() >= kPlainFormLimit) return true;
    // A relative path is as long as its full form.
    if (IsAbsolutePath(path)) return false;
    std::wstring current;
    return !CurrentFolder(current) || current.size() + 1 + path.size() >= kPlainFormLimit;
}

}  // namespace

uint32_t GetAttributesInWalk(const std::wstring& path)
{
    return CallWithSecondAttempt(
        path, [](const std::wstring& p) { return static_cast<uint32_t>(GetFileAttributesW(p.c_str())); },
        [&path](uint32_t attributes) { return attributes == kInvalidAttributes && ExtendedFormCanHelp(path); });
}
