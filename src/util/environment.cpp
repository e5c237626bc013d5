#include "util/environment.h"

#include <windows.h>

#include <vector>

namespace {

// Most values fit the first buffer; a longer one is fetched again into a buffer of its size.
const DWORD kFirstBufferChars = 260;

}  // namespace

bool ReadEnvironmentVariable(const wchar_t* name, std::wstring& out)
{
    std::vector<wchar_t> buffer(kFirstBufferChars);
    DWORD count = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A count at or above the buffer size is the size needed, terminator included. The variable may
    // grow between two calls, so ask until the value fits.
    while (count >= buffer.size()) {
        buffer.assign(count, 0);
        count = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (count == 0) return false;
    out.assign(buffer.data(), count);
    return true;
}

void ExpandEnvironmentReferences(std::wstring& text)
{
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0) return;
    std::vector<wchar_t> buffer(needed, 0);
    DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), needed);
    if (written == 0 || written > needed) return;
    text = buffer.data();
}
