#include "setup/context_items_dialog.h"

#include "dialog_ids.h"
#include "loc/dialog_controls.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "setup/context_menu_items.h"
#include "util/os_version.h"

namespace {

const int kNoGroup = 0;

}  // namespace

ContextItemsDialog::ContextItemsDialog() : ModalDialog(L"SETUPCONTEXTITEMS", L"HELPContextItems") {}

INT_PTR ContextItemsDialog::Show(HWND owner, bool cascaded) { return Run(owner, cascaded ? 1 : 0); }

bool ContextItemsDialog::OnInit(LPARAM creationParameter)
{
    topItemsHidden_ = creationParameter != 0 || !IsWindows11OrLater();
    if (topItemsHidden_) {
        for (const TopMenuItemRow& row : kTopMenuItems) HideDialogControl(Window(), row.boxId);
    } else {
        for (const MenuItemRow& row : kMenuItems) {
            if (row.hiddenInFlatLayout) HideDialogControl(Window(), row.boxId);
        }
        LoadTopItems();
    }

    for (const MenuItemRow& row : kMenuItems)
        Check(row.boxId, ReadDwordUser(kMenuItemsKey, row.valueName, row.shownByDefault ? 1 : 0) != 0);

    wchar_t masks[kUserStringCapacity];
    ReadStringUser(kMenuItemsKey, kAlwaysArchiveValue, masks);
    SetDlgItemTextW(Window(), IDC_CONTEXTALWAYSARC, masks);
    ClearRightToLeftReading(GetDlgItem(Window(), IDC_CONTEXTALWAYSARC));
    return true;
}

// Within a group only the first command found on is ticked; the others are not even read, so OK
// stores them as off.
void ContextItemsDialog::LoadTopItems()
{
    int groupOn = kNoGroup;
    for (const TopMenuItemRow& row : kTopMenuItems) {
        if (row.group == groupOn) continue;
        const bool on = ReadDwordUser(kTopMenuItemsKey, row.valueName, row.shownByDefault ? 1 : 0) != 0;
        Check(row.boxId, on);
        if (on) groupOn = row.group;
    }
}

bool ContextItemsDialog::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        Confirm();
        return true;
    case IDCANCEL:
        End(0);
        return true;
    default:
        return false;
    }
}

void ContextItemsDialog::Confirm()
{
    for (const MenuItemRow& row : kMenuItems) WriteDwordUser(kMenuItemsKey, row.valueName, IsChecked(row.boxId) ? 1 : 0);
    if (!topItemsHidden_) {
        for (const TopMenuItemRow& row : kTopMenuItems)
            WriteDwordUser(kTopMenuItemsKey, row.valueName, IsChecked(row.boxId) ? 1 : 0);
    }
    wchar_t masks[kUserStringCapacity] = {};
    GetDlgItemTextW(Window(), IDC_CONTEXTALWAYSARC, masks, static_cast<int>(kUserStringCapacity));
    WriteStringUser(kMenuItemsKey, kAlwaysArchiveValue, masks);
    GetSettingsStore().Save();
    End(1);
}
