#include "integration/integration_options.h"

#include <string>

#include "dialog_ids.h"
#include "integration/associations.h"
#include "loc/dialog_controls.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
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

struct Box {
    int id;
    bool IntegrationOptions::*field;
};

const Box kOtherBoxes[] = {
    {IDC_LINKDESKTOP, &IntegrationOptions::linkDesktop},   {IDC_LINKSTARTMENU, &IntegrationOptions::linkStartMenu},
    {IDC_LINKPROGRAMS, &IntegrationOptions::linkPrograms}, {IDC_SHELLEXT, &IntegrationOptions::shellExt},
    {IDC_SHELLCASCADED, &IntegrationOptions::cascadedMenu}, {IDC_SHELLICONS, &IntegrationOptions::menuIcons},
    {IDC_SHELLLEGACYMENU, &IntegrationOptions::legacyMenu},
};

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

void OptionsToDialog(HWND dialog, const IntegrationOptions& options)
{
    for (size_t i = 0; i < kArchiveTypeCount; ++i)
        CheckDlgButton(dialog, kArchiveTypeTable[i].boxId, options.associate[i] ? BST_CHECKED : BST_UNCHECKED);
    for (const Box& box : kOtherBoxes) CheckDlgButton(dialog, box.id, options.*box.field ? BST_CHECKED : BST_UNCHECKED);

    EnableDialogControl(dialog, IDC_SHELLEXT, GetSettingsStore().IntegrationAllowed());
    EnableDialogControl(dialog, IDC_SHELLCASCADED, options.shellExt);
    EnableDialogControl(dialog, IDC_SHELLICONS, options.shellExt);
    EnableDialogControl(dialog, IDC_SHELLLEGACYMENU, options.shellExt && IsWindows11OrLater());
}

void OptionsFromDialog(HWND dialog, IntegrationOptions& options)
{
    for (size_t i = 0; i < kArchiveTypeCount; ++i)
        options.associate[i] = IsDlgButtonChecked(dialog, kArchiveTypeTable[i].boxId) != 0;
    for (const Box& box : kOtherBoxes) options.*box.field = IsDlgButtonChecked(dialog, box.id) != 0;
    options.extAll = false;
}
