/*
 * Loads a string-table entry from the running executable; failure yields empty, and long entries
 * are cut at 2047 characters.
 */
#include "harness/own_strings.h"

namespace harness {

std::wstring OwnString(UINT id)
{
    wchar_t buffer[2048];
    int length = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 2048);
    return std::wstring(buffer, length > 0 ? length : 0);
}

}  // namespace harness
