#include "util/text_compare.h"

#include <windows.h>

#include <cwchar>

#include "util/module_function.h"

// Not the user's locale: under a Turkish one I and i are different letters even with case
// ignored (so -MSI would not be "msi"), and linguistic comparisons take different names for equal
// (a soft hyphen is ignored, "ae" may equal a ligature).

namespace {

using CompareOrdinalFunction = int(WINAPI*)(LPCWSTR, int, LPCWSTR, int, BOOL);
using UpcaseFunction = WCHAR(NTAPI*)(WCHAR);

// Looked up, not imported: Windows XP x64 and Server 2003 have no CompareStringOrdinal, and a
// program importing it would not start there.
CompareOrdinalFunction SystemCompareOrdinal()
{
    static const CompareOrdinalFunction entry =
        LoadedModuleFunction<CompareOrdinalFunction>(L"kernel32.dll", "CompareStringOrdinal");
    return entry;
}

// The upper-casing table the file system itself uses, present on every version.
UpcaseFunction SystemUpcase()
{
    static const UpcaseFunction entry = LoadedModuleFunction<UpcaseFunction>(L"ntdll.dll", "RtlUpcaseUnicodeChar");
    return entry;
}

int Compare(const wchar_t* left, size_t leftCount, const wchar_t* right, size_t rightCount)
{
    CompareOrdinalFunction compare = SystemCompareOrdinal();
    if (compare != nullptr)
        return compare(left, static_cast<int>(leftCount), right, static_cast<int>(rightCount), TRUE) - 2;
    return CompareUpcasedOrdinal(left, leftCount, right, rightCount);
}

}  // namespace

int CompareUpcasedOrdinal(const wchar_t* left, size_t leftCount, const wchar_t* right, size_t rightCount)
{
    UpcaseFunction upcase = SystemUpcase();
    const size_t common = leftCount < rightCount ? leftCount : rightCount;
    for (size_t i = 0; i < common; ++i) {
        const wchar_t a = upcase ? upcase(left[i]) : (left[i] >= L'a' && left[i] <= L'z' ? left[i] - 32 : left[i]);
        const wchar_t b = upcase ? upcase(right[i]) : (right[i] >= L'a' && right[i] <= L'z' ? right[i] - 32 : right[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (leftCount == rightCount) return 0;
    return leftCount < rightCount ? -1 : 1;
}

int CompareTextNoCase(const wchar_t* left, const wchar_t* right)
{
    return Compare(left, wcslen(left), right, wcslen(right));
}

int CompareTextNoCaseN(const wchar_t* left, const wchar_t* right, size_t n)
{
    size_t leftCount = wcslen(left) + 1;
    size_t rightCount = wcslen(right) + 1;
    if (leftCount > n) leftCount = n;
    if (rightCount > n) rightCount = n;
    return Compare(left, leftCount, right, rightCount);
}
