#pragma once
// The rule every file-system call follows: first the path as given, then, if that failed, once
// more with the extended-length form of the path. The repeat's result counts.

#include <string>

#include "fs/path.h"

// call(const std::wstring&) returns a result; failed(result) tells whether to try again.
template <typename Call, typename Failed>
auto CallWithSecondAttempt(const std::wstring& path, Call call, Failed failed) -> decltype(call(path))
{
    auto result = call(path);
    if (failed(result)) {
        std::wstring extended;
        if (ToExtendedLengthPath(path, extended)) result = call(extended);
    }
    return result;
}

// For calls that report success as a Win32 BOOL.
template <typename Call>
bool CallWithSecondAttempt(const std::wstring& path, Call call)
{
    return CallWithSecondAttempt(path, [&](const std::wstring& p) { return call(p.c_str()) != 0; },
                                 [](bool ok) { return !ok; });
}
