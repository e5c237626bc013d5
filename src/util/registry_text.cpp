#include "util/registry_text.h"

#include <vector>

#include "util/unique_resource.h"

bool ReadRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* name, size_t maxChars, std::wstring& out)
{
    UniqueHkey key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
    size_t chars = size / sizeof(wchar_t);
    if (chars > maxChars) chars = maxChars;
    // One character more than asked for, so the text is terminated even when the data is not.
    std::vector<wchar_t> buffer(chars + 1, 0);
    DWORD bytes = static_cast<DWORD>(chars * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS) {
        return false;
    }
    out = buffer.data();
    return true;
}
