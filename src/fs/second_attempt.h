#pragma once
// The rule every file-system call follows: first the path as given, then, if that failed, once
// more with the extended-length form of the path. The repeat's result counts.
//
// The plain form is skipped when Windows would name another entry with it: path parsing drops the
// dots and spaces that end a path component, so "name." in plain form is "name". Such a path is
// reached only through the extended-length form (and, when that cannot be formed, the plain
// attempt is the only one).

#include <string>

#include "fs/path.h"

// True when some component of the path (other than "." and "..", and other than one holding
// wildcards) ends in a dot or a space.
bool PlainFormNamesAnother(const std::wstring& path);

enum class PlainAttempt {
    UnlessNamesAnother,  // skip the plain form when it would name another entry
    Always,              // make the plain attempt in any case
};

// call(const std::wstring&) returns a result; failed(result) tells whether to try again.
template <typename Call, typename Failed>
auto CallWithSecondAttempt(const std::wstring& path, Call call, Failed failed,
                           PlainAttempt plain = PlainAttempt::UnlessNamesAnother) -> decltype(call(path))
{
    std::wstring extended;
    if (plain == PlainAttempt::UnlessNamesAnother && PlainFormNamesAnother(path) &&
        ToExtendedLengthPath(path, extended)) {
        return call(extended);
    }
    auto result = call(path);
    if (failed(result) && ToExtendedLengthPath(path, extended)) result = call(extended);
    return result;
}

// For calls that report success as a Win32 BOOL.
template <typename Call>
bool CallWithSecondAttempt(const std::wstring& path, Call call)
{
    return CallWithSecondAttempt(path, [&](const std::wstring& p) { return call(p.c_str()) != 0; },
                                 [](bool ok) { return !ok; });
}
