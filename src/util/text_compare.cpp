#include "util/text_compare.h"

#include <windows.h>

#include <cwchar>

#include "util/text_buffer.h"

namespace {

const DWORD kCompareFlags = NORM_IGNORECASE | SORT_STRINGSORT;

bool IsDirectlyCompared(wchar_t c) { return c == 0 || IsAsciiLetter(c) || IsAsciiDigit(c); }

}  // namespace

int CompareTextNoCase(const wchar_t* left, const wchar_t* right)
{
    for (size_t i = 0;; ++i) {
        wchar_t a = left[i];
        wchar_t b = right[i];
        if (IsDirectlyCompared(a) || IsDirectlyCompared(b)) {
            wchar_t ua = ToUpperAscii(a);
            wchar_t ub = ToUpperAscii(b);
            if (ua != ub) return static_cast<unsigned>(ua) < static_cast<unsigned>(ub) ? -1 : 1;
            if (a == 0) return 0;
            continue;
        }
        return CompareStringW(LOCALE_USER_DEFAULT, kCompareFlags, left + i, -1, right + i, -1) - 2;
    }
}

int CompareTextNoCaseN(const wchar_t* left, const wchar_t* right, size_t n)
{
    size_t leftCount = wcslen(left) + 1;
    size_t rightCount = wcslen(right) + 1;
    if (leftCount > n) leftCount = n;
    if (rightCount > n) rightCount = n;
    return CompareStringW(LOCALE_USER_DEFAULT, kCompareFlags, left, static_cast<int>(leftCount), right,
                          static_cast<int>(rightCount)) -
           2;
}
