#include "fs/second_attempt.h"

#include "util/text_buffer.h"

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

// "\\?\" and "\\.\" paths are passed to the system as they are.
bool IsPrefixedForm(const std::wstring& path)
{
    return path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' && (path[2] == L'?' || path[2] == L'.') &&
           path[3] == L'\\';
}

bool SameAsciiNoCase(const wchar_t* text, size_t length, const wchar_t* name)
{
    for (size_t i = 0; i < length; ++i) {
        if (name[i] == 0 || ToUpperAscii(text[i]) != name[i]) return false;
    }
    return name[length] == 0;
}

bool IsDeviceDigit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

}  // namespace

bool IsCallablePath(const std::wstring& path)
{
    bool separatorsOnly = !path.empty();
    for (wchar_t c : path) {
        if (!IsSeparator(c)) separatorsOnly = false;
    }
    if (separatorsOnly) return false;
    // The system's form of a path is "\??\" and the full path; an extended-length or device path
    // has its four-character prefix replaced by that one.
    if (IsPrefixedForm(path)) return path.size() <= kLongestPath;
    size_t fullLength = path.size() + 4;
    std::wstring current;
    if (!IsAbsolutePath(path) && CurrentFolder(current)) fullLength += current.size() + 1;
    return fullLength <= kLongestPath;
}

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

bool PlainFormNamesDevice(const std::wstring& path)
{
    if (IsPrefixedForm(path)) return false;
    // The system's own rule: the last component, without trailing colons, up to its first dot or
    // colon and without the spaces before that, is compared with the device names.
    size_t end = path.size();
    while (end > 0 && path[end - 1] == L':') --end;
    size_t begin = end;
    while (begin > 0 && !IsSeparator(path[begin - 1]) && !(begin == 2 && path[1] == L':')) --begin;
    size_t stop = begin;
    while (stop < end && path[stop] != L'.' && path[stop] != L':') ++stop;
    while (stop > begin && path[stop - 1] == L' ') --stop;
    const wchar_t* name = path.c_str() + begin;
    const size_t length = stop - begin;
    if (length == 3) {
        for (const wchar_t* device : {L"AUX", L"CON", L"NUL", L"PRN"}) {
            if (SameAsciiNoCase(name, 3, device)) return true;
        }
        return false;
    }
    if (length == 4) {
        return (SameAsciiNoCase(name, 3, L"COM") || SameAsciiNoCase(name, 3, L"LPT")) && IsDeviceDigit(name[3]);
    }
    return SameAsciiNoCase(name, length, L"CONIN$") || SameAsciiNoCase(name, length, L"CONOUT$");
}

const std::wstring& FirstAttemptPath(const std::wstring& path, PlainAttempt plain, std::wstring& extended,
                                     bool& secondAllowed)
{
    secondAllowed = false;
    // Such a path reaches the call as an empty path, which every call refuses without touching
    // anything, so that the call's own failure result comes back.
    if (!IsCallablePath(path)) {
        extended.clear();
        return extended;
    }
    if (PlainFormNamesDevice(path)) {
        if (!ToExtendedLengthPath(path, extended)) extended.clear();
        return extended;
    }
    if (plain == PlainAttempt::UnlessNamesAnother && PlainFormNamesAnother(path) &&
        ToExtendedLengthPath(path, extended)) {
        return extended;
    }
    secondAllowed = true;
    return path;
}
