#include "fs/second_attempt.h"

namespace {

bool NamesSelfOrParent(const std::wstring& path, size_t begin, size_t end)
{
    size_t length = end - begin;
    return (length == 1 && path[begin] == L'.') ||
           (length == 2 && path[begin] == L'.' && path[begin + 1] == L'.');
}

bool HoldsWildcard(const std::wstring& path, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (path[i] == L'*' || path[i] == L'?') return true;
    }
    return false;
}

}  // namespace

bool PlainFormNamesAnother(const std::wstring& path)
{
    // An extended-length path is passed on unchanged by Windows in any case.
    if (path.compare(0, 4, L"\\\\?\\") == 0) return false;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = begin;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > begin) {
            wchar_t last = path[end - 1];
            if ((last == L'.' || last == L' ') && !NamesSelfOrParent(path, begin, end) &&
                !HoldsWildcard(path, begin, end)) {
                return true;
            }
        }
        begin = end + 1;
    }
    return false;
}
