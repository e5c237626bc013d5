#include "setup/context_items_dialog.h"

#include "dialog_ids.h"
#include "loc/dialog_controls.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "setup/context_menu_items.h"
#include "util/os_version.h"

namespace {

const int kNoGroup = 0;

RECT RectInDialog(HWND dialog, HWND control)
{
    RECT rect = {};
    if (control == nullptr) return rect;
    GetWindowRect(control, &rect);
    // Two points, so that a mirrored dialog gets its left and right edges the right way round.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ControlRect(HWND dialog, int id) { return RectInDialog(dialog, GetDlgItem(dialog, id)); }

// Without the top-level column the dialog would keep an empty band as wide as the column's long
// box names: everything right of the column moves left by that width, and what spans the whole
// dialog shrinks by it. Measured on the controls, so that a language file's sizes are kept.
void CloseUpTopLevelColumn(HWND dialog)
{
    const RECT column = ControlRect(dialog, IDC_CONTEXTTOPEXTRACTTO);
    const RECT fullWidthBox = ControlRect(dialog, IDC_CONTEXTOPENSFX);
    const RECT group = ControlRect(dialog, IDC_CONTEXTMENUITEMS);
    const int shift = column.right - fullWidthBox.right;
    if (shift <= 0) return;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT rect = RectInDialog(dialog, child);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        if (rect.left >= column.left)
            SetWindowPos(child, nullptr, rect.left - shift, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else if (rect.right >= group.right)
            SetWindowPos(child, nullptr, 0, 0, width - shift, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window = {};
    GetWindowRect(dialog, &window);
    // Still centred where it was.
    SetWindowPos(dialog, nullptr, window.left + shift / 2, window.top, window.right - window.left - shift,
                 window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

ContextItemsDialog::ContextItemsDialog() : ModalDialog(L"SETUPCONTEXTITEMS", L"HELPContextItems") {}

INT_PTR ContextItemsDialog::Show(HWND owner, bool cascaded) { return Run(owner, cascaded ? 1 : 0); }

bool ContextItemsDialog::OnInit(LPARAM creationParameter)
{
    topItemsHidden_ = creationParameter != 0 || !IsWindows11OrLater();
    if (topItemsHidden_) {
        for (const TopMenuItemRow& row : kTopMenuItems) HideDialogControl(Window(), row.boxId);
        CloseUpTopLevelColumn(Window());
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
