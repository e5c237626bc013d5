#include "util/registry_text.h"

#include <algorithm>
#include <vector>

#include "util/unique_resource.h"

bool ReadRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* name, size_t maxChars, std::wstring& out)
{
    UniqueHkey key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
    // Room for every byte of the value: text stored with an odd byte count still reads, its last
    // half character padded with zero.
    size_t chars = (static_cast<size_t>(size) + 1) / sizeof(wchar_t);
    if (chars > maxChars) chars = maxChars;
    // One character more than asked for, so the text is terminated even when the data is not.
    std::vector<wchar_t> buffer(chars + 1, 0);
    DWORD bytes = static_cast<DWORD>(std::min(static_cast<size_t>(size), chars * sizeof(wchar_t)));
    if (RegQueryValueExW(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS) {
        return false;
    }
    out = buffer.data();
    return true;
}
