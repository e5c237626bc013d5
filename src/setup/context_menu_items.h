#pragma once
// The commands the shell extension may show in the context menu, and those it may lift to the top
// level of the Windows 11 menu, as stored under "Setup\MenuItems" and "Setup\TopMenuItems".

#include <cstddef>

struct MenuItemRow {
    const wchar_t* valueName;
    int boxId;
    bool shownByDefault;
    bool hiddenInFlatLayout;  // no place for it in the Windows 11 menu without a cascade
};

struct TopMenuItemRow {
    const wchar_t* valueName;
    int boxId;
    bool shownByDefault;
    int group;  // at most one command of a group stands at the top level
};

const size_t kMenuItemCount = 19;
const size_t kTopMenuItemCount = 6;

extern const MenuItemRow kMenuItems[kMenuItemCount];
extern const TopMenuItemRow kTopMenuItems[kTopMenuItemCount];

extern const wchar_t kMenuItemsKey[];
extern const wchar_t kTopMenuItemsKey[];
extern const wchar_t kAlwaysArchiveValue[];
