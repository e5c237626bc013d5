/*
 * Hands single entries to the system for deletion at restart and looks up their short names. Each
 * call runs through CallWithSecondAttempt, so a path refused in its plain form is retried in its
 * extended-length form. ShortPathOf then gives the answer back in the form the caller used.
 */
#include "fs/entry_moves.h"

#include <windows.h>

#include <vector>

#include "fs/second_attempt.h"

bool DeleteAtRestart(const std::wstring& path)
{
    // With no destination and the delay flag, MoveFileExW only records the deletion; nothing is
    // removed now.
    return CallWithSecondAttempt(
        path, [](const wchar_t* p) { return MoveFileExW(p, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT); });
}

bool ShortPathOf(const std::wstring& path, std::wstring& out)
{
    std::wstring result;
    bool found = CallWithSecondAttempt(
        path,
        [&result](const std::wstring& p) {
            DWORD needed = GetShortPathNameW(p.c_str(), nullptr, 0);
            if (needed == 0) return false;
            std::vector<wchar_t> buffer(needed);
            DWORD length = GetShortPathNameW(p.c_str(), buffer.data(), needed);
            // A result that is not below the size asked for means the buffer was too small, which
            // counts as failure.
            if (length == 0 || length >= needed) return false;
            result.assign(buffer.data(), length);
            return true;
        },
        [](bool ok) { return !ok; });
    if (!found) return false;
    // The second attempt answers in the extended-length form; callers want the form they gave.
    if (result.compare(0, 8, L"\\\\?\\UNC\\") == 0 && path.compare(0, 4, L"\\\\?\\") != 0) {
        // Example: \\?\UNC\server\share\x drops seven characters to leave \server\share\x, and the
        // added backslash gives \\server\share\x.
        result = L"\\" + result.substr(7);
    } else if (result.compare(0, 4, L"\\\\?\\") == 0 && path.compare(0, 4, L"\\\\?\\") != 0) {
        result = result.substr(4);
    }
    out = result;
    return true;
}
