#pragma once
// The rule every file-system call follows: first the path as given, then, if that failed, once
// more with the extended-length form of the path. The repeat's result counts.
//
// The plain form is skipped when Windows would name another entry with it: path parsing drops the
// dots and spaces that end a path component, so "name." in plain form is "name". Such a path is
// reached only through the extended-length form (and, when that cannot be formed, the plain
// attempt is the only one). A path whose last component is a DOS device name ("nul.txt", "COM1",
// "con .log") reaches the device in plain form; it is given in extended-length form only, and
// fails when there is none.

#include <string>

#include "fs/path.h"

// False for paths that no call may be given: a path made of separators only names nothing a caller
// can mean (under Wine "/" is even the root of the Unix file system), and a path whose full form is
// longer than the system's limit of 32,767 characters may be cut short by the system to a
// shorter path, that is to another entry (Wine does so). Every operation fails on them.
bool IsCallablePath(const std::wstring& path);

// True when some component of the path (other than "." and "..", and other than one holding
// wildcards) ends in a dot or a space.
bool PlainFormNamesAnother(const std::wstring& path);

// True when the plain form of the path names a DOS device (AUX, CON, NUL, PRN, COM1-9, LPT1-9,
// CONIN$, CONOUT$) instead of a file, whatever the extension, case or trailing blanks.
bool PlainFormNamesDevice(const std::wstring& path);

enum class PlainAttempt {
    UnlessNamesAnother,  // skip the plain form when it would name another entry
    Always,              // make the plain attempt unless it would reach a device
};

// The path the first attempt is given (path itself or, filled in, extended: the extended-length
// form, or empty for a path no call may be given), and whether a failure of it is tried again in
// the extended-length form. Not a template: the rule is compiled once, not at every call.
const std::wstring& FirstAttemptPath(const std::wstring& path, PlainAttempt plain, std::wstring& extended,
                                     bool& secondAllowed);

// call(const std::wstring&) returns a result; failed(result) tells whether to try again.
template <typename Call, typename Failed>
auto CallWithSecondAttempt(const std::wstring& path, Call call, Failed failed,
                           PlainAttempt plain = PlainAttempt::UnlessNamesAnother) -> decltype(call(path))
{
    std::wstring extended;
    bool secondAllowed = false;
    auto result = call(FirstAttemptPath(path, plain, extended, secondAllowed));
    if (secondAllowed && failed(result) && ToExtendedLengthPath(path, extended)) result = call(extended);
    return result;
}

// For calls that report success as a Win32 BOOL.
template <typename Call>
bool CallWithSecondAttempt(const std::wstring& path, Call call)
{
    return CallWithSecondAttempt(path, [&](const std::wstring& p) { return call(p.c_str()) != 0; },
                                 [](bool ok) { return !ok; });
}
