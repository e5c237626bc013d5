#include "integration/integration_options.h"

#include <string>

#include "integration/associations.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "util/os_version.h"

namespace {

const wchar_t kSetupKey[] = L"Setup";
const wchar_t kLinksKey[] = L"Setup\\Links";
// The class name of another owner is only looked at to tell whether there is one.
const size_t kOwnerClassCapacity = 80;

bool ReadFlag(const std::wstring& key, const wchar_t* name, bool defaultValue)
{
    return ReadDwordUser(key, name, defaultValue ? 1 : 0) != 0;
}

void WriteFlag(const std::wstring& key, const wchar_t* name, bool value) { WriteDwordUser(key, name, value ? 1 : 0); }

// ".jar" and ".iso" usually belong to a runtime or to the system's disc image viewer: ".jar" is
// taken only when it is already the archiver's, ".iso" also when nobody owns it.
void KeepForeignOwner(IntegrationOptions& options, size_t index)
{
    const wchar_t* extension = kArchiveTypeTable[index].primaryExtension;
    if (IsAssociatedWithProduct(extension)) return;
    wchar_t owner[kOwnerClassCapacity];
    ReadString(HKEY_CLASSES_ROOT, extension, L"", owner, kOwnerClassCapacity, L"");
    if (owner[0] != 0 || index == kJarTypeIndex) options.associate[index] = false;
}

}  // namespace

void LoadIntegrationOptions(IntegrationOptions& options)
{
    for (size_t i = 0; i < kArchiveTypeCount; ++i) options.associate[i] = ReadFlag(ExtensionSetupKey(kArchiveTypeTable[i].primaryExtension), L"Set", true);
    KeepForeignOwner(options, kJarTypeIndex);
    KeepForeignOwner(options, kIsoTypeIndex);

    options.linkDesktop = ReadFlag(kLinksKey, L"Desktop", false);
    options.linkStartMenu = ReadFlag(kLinksKey, L"StartMenu", false);
    options.linkPrograms = ReadFlag(kLinksKey, L"Programs", true);

    const bool windows11 = IsWindows11OrLater();
    options.shellExt = ReadFlag(kSetupKey, L"ShellExt", true);
    options.cascadedMenu = ReadFlag(kSetupKey, L"CascadedMenu", windows11);
    options.menuIcons = ReadFlag(kSetupKey, L"MenuIcons", true);
    options.legacyMenu = ReadFlag(kSetupKey, L"LegacyMenu", false);
    options.extAll = false;

    // Until our own modern menu package is installed, Windows 11 shows only the cascaded items.
    if (windows11 && !ReadFlag(kSetupKey, L"NewContextMenu", false)) options.cascadedMenu = true;
}

void SaveIntegrationOptions(const IntegrationOptions& options)
{
    for (size_t i = 0; i < kArchiveTypeCount; ++i) WriteFlag(ExtensionSetupKey(kArchiveTypeTable[i].primaryExtension), L"Set", options.associate[i]);
    KeyWriter links(HKEY_CURRENT_USER, kLinksKey);
    links.WriteDword(L"Desktop", options.linkDesktop ? 1 : 0);
    links.WriteDword(L"StartMenu", options.linkStartMenu ? 1 : 0);
    links.WriteDword(L"Programs", options.linkPrograms ? 1 : 0);
    KeyWriter setup(HKEY_CURRENT_USER, kSetupKey);
    setup.WriteDword(L"ShellExt", options.shellExt ? 1 : 0);
    setup.WriteDword(L"CascadedMenu", options.cascadedMenu ? 1 : 0);
    setup.WriteDword(L"MenuIcons", options.menuIcons ? 1 : 0);
    setup.WriteDword(L"LegacyMenu", options.legacyMenu ? 1 : 0);
}
