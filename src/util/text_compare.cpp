#include "util/text_compare.h"

#include <windows.h>

#include <cwchar>

// Not the user's locale: under a Turkish one I and i are different letters even with case
// ignored (so -MSI would not be "msi"), and linguistic comparisons take different names for equal
// (a soft hyphen is ignored, "ae" may equal a ligature).

int CompareTextNoCase(const wchar_t* left, const wchar_t* right)
{
    return CompareStringOrdinal(left, -1, right, -1, TRUE) - 2;
}

int CompareTextNoCaseN(const wchar_t* left, const wchar_t* right, size_t n)
{
    size_t leftCount = wcslen(left) + 1;
    size_t rightCount = wcslen(right) + 1;
    if (leftCount > n) leftCount = n;
    if (rightCount > n) rightCount = n;
    return CompareStringOrdinal(left, static_cast<int>(leftCount), right, static_cast<int>(rightCount), TRUE) - 2;
}
