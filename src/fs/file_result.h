#pragma once
// The outcome of an operation on one file-system entry: the Win32 error it ended with, and
// ERROR_SUCCESS when it was done. It tests true only for success, so that a caller that asks
// "did it work?" reads as it did when these operations gave a bool, and one that must tell the
// user why has the cause at hand.

#include <windows.h>

class [[nodiscard]] FileResult {
public:
    constexpr FileResult(DWORD error) : error_(error) {}  // NOLINT: a code is a result

    explicit constexpr operator bool() const { return error_ == ERROR_SUCCESS; }
    constexpr DWORD error() const { return error_; }

private:
    DWORD error_;
};
