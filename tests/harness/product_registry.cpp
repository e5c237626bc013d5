/*
 * Reads the product's registrations back as text for assertions; each read goes through
 * RegistryText, which turns every failure into the one marker "<missing>".
 */
#include "harness/product_registry.h"

#include "util/unique_resource.h"

namespace harness {

const wchar_t kUninstallEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";

std::wstring RegistryText(HKEY root, const wchar_t* key, const wchar_t* name)
{
    wchar_t text[2048] = {};
    // The size leaves out the buffer's last character, so the text read is always followed by a
    // zero.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return L"<missing>";
    return text;
}

std::wstring ClassOfExtension(const wchar_t* extension) { return RegistryText(HKEY_CLASSES_ROOT, extension, nullptr); }

std::wstring UninstallEntryText(const wchar_t* name) { return RegistryText(HKEY_LOCAL_MACHINE, kUninstallEntryKey, name); }

bool UninstallEntryExists() { return KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey); }

bool KeyExists(HKEY root, const std::wstring& key, REGSAM view)
{
    UniqueHkey handle;
    // Only query access is asked for, so a key that can be read but not written still counts.
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, handle.put()) == ERROR_SUCCESS;
}

}  // namespace harness
