/*
 * Moves the integration record to and from the setup dialog's boxes. A shared table ties each box
 * to a field, so writing and reading walk the same rows. Writing also recomputes which boxes are
 * enabled, so a read followed by a write refreshes the enabled state.
 */
#include "setup/option_boxes.h"

#include "dialog_ids.h"
#include "integration/archive_types.h"
#include "loc/dialog_controls.h"
#include "settings/settings_store.h"
#include "util/os_version.h"

namespace {

// A pointer to member lets one loop tick a box from a field and read it back.
struct Box {
    int id;
    bool IntegrationOptions::*field;
};

// "legacyMenu" has a box but no preset letter, so only the saved value and the user set it.
const Box kOtherBoxes[] = {
    {IDC_LINKDESKTOP, &IntegrationOptions::linkDesktop},   {IDC_LINKSTARTMENU, &IntegrationOptions::linkStartMenu},
    {IDC_LINKPROGRAMS, &IntegrationOptions::linkPrograms}, {IDC_SHELLEXT, &IntegrationOptions::shellExt},
    {IDC_SHELLCASCADED, &IntegrationOptions::cascadedMenu}, {IDC_SHELLICONS, &IntegrationOptions::menuIcons},
    {IDC_SHELLLEGACYMENU, &IntegrationOptions::legacyMenu},
};

}  // namespace

void OptionsToDialog(HWND dialog, const IntegrationOptions& options)
{
    // The archive-type boxes use the table's index, which is also the index into associate.
    for (size_t i = 0; i < kArchiveTypeCount; ++i)
        CheckDlgButton(dialog, kArchiveTypeTable[i].boxId, options.associate[i] ? BST_CHECKED : BST_UNCHECKED);
    for (const Box& box : kOtherBoxes) CheckDlgButton(dialog, box.id, options.*box.field ? BST_CHECKED : BST_UNCHECKED);

    // The menu options follow the record's shellExt, not the shell-extension box's enablement: a
    // ticked but disabled shell-extension box still enables them.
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
    // Always false here, and ApplySetupChoices replaces it from the command line.
    options.extAll = false;
}
