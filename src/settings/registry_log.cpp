/*
 * Formats registry addresses for the run log and writes failure and change lines only while a log
 * is wanted. An address uses the composed root and path, so a classes-root key prints under
 * HKEY_LOCAL_MACHINE\Software\Classes.
 */
#include "settings/registry_log.h"

#include "settings/product_key.h"
#include "util/run_log.h"

namespace {

const wchar_t* RootName(HKEY root)
{
    if (root == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
    if (root == HKEY_CLASSES_ROOT) return L"HKEY_CLASSES_ROOT";
    if (root == HKEY_USERS) return L"HKEY_USERS";
    // Any root outside these four, such as an opened key handle, prints as this placeholder.
    return L"(key)";
}

}  // namespace

std::wstring RegistryAddressText(HKEY root, const std::wstring& key, const std::wstring* name)
{
    std::wstring text = RootName(RegistryRootKey(root));
    const std::wstring path = RegistryPath(root, key);
    if (!path.empty()) text += L"\\" + path;
    // An empty value name prints as "(default)", the key's unnamed value.
    if (name != nullptr) text += L" > " + (name->empty() ? std::wstring(L"(default)") : *name);
    return text;
}

void LogRegistryFailure(const wchar_t* action, HKEY root, const std::wstring& key, const std::wstring* name,
                        LONG code)
{
    // A missing key or value is left out, so deleting what is not there logs nothing.
    if (!LogWanted() || code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) return;
    LogFailure(std::wstring(action) + L" " + RegistryAddressText(root, key, name) + L" failed",
               static_cast<unsigned long>(code));
}

void LogRegistryChange(const std::wstring& what, HKEY root, const std::wstring& key, const std::wstring* name,
                       LONG code)
{
    if (!LogWanted() || code != ERROR_SUCCESS) return;
    LogLine(what + L" " + RegistryAddressText(root, key, name));
}
