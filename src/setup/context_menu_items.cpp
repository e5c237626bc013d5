/*
 * Defines the tables the context-items dialog loops over in order: each row pairs a value name
 * under its key with a check box and a default. In the top-level table the order within a group
 * decides which command wins: if both "Extr" and "ExtrTo" are stored on, only "Extr" is ticked, as
 * it comes first, and OK then stores "ExtrTo" as off.
 */
#include "setup/context_menu_items.h"

#include "dialog_ids.h"

const wchar_t kMenuItemsKey[] = L"Setup\\MenuItems";
const wchar_t kTopMenuItemsKey[] = L"Setup\\TopMenuItems";
const wchar_t kAlwaysArchiveValue[] = L"AlwaysArc";

// Fields: value name, box, shown by default, hidden in flat layout. The three rows hidden in flat
// layout ("EmailArc", "EmailOpt", "Convert") are hidden only while the top-level column is shown,
// that is on Windows 11 without a cascaded menu.
const MenuItemRow kMenuItems[kMenuItemCount] = {
    {L"ExtrTo", IDC_CONTEXTEXTRACTTO, true, false},
    {L"ExtrHere", IDC_CONTEXTEXTRACTHERE, true, false},
    {L"Extr", IDC_CONTEXTEXTRACT, true, false},
    {L"ExtrSep", IDC_CONTEXTEXTRACTSEPARATE, false, false},
    {L"OpenSFX", IDC_CONTEXTOPENSFX, true, false},
    {L"OpenArc", IDC_CONTEXTOPENARC, true, false},
    {L"AddTo", IDC_CONTEXTADD, true, false},
    {L"AddArc", IDC_CONTEXTADDARC, true, false},
    {L"EmailArc", IDC_CONTEXTEMAILARC, true, true},
    {L"EmailOpt", IDC_CONTEXTEMAILARCOPT, false, true},
    {L"Test", IDC_CONTEXTTEST, true, false},
    {L"Convert", IDC_CONTEXTCONVERT, false, true},
    {L"NewKBX", IDC_CONTEXTNEWKBX, true, false},
    {L"NewZIP", IDC_CONTEXTNEWZIP, true, false},
    {L"SFXLocal", IDC_CONTEXTSFXLOCAL, true, false},
    {L"SFXNetwork", IDC_CONTEXTSFXNETWORK, false, false},
    {L"SFXOther", IDC_CONTEXTSFXOTHER, false, false},
    {L"DragAdd", IDC_CONTEXTDRAGADD, true, false},
    {L"DragExtr", IDC_CONTEXTDRAGEXTRACT, true, false},
};

// Group 1: the extraction commands; group 2: the commands that add to an archive.
const TopMenuItemRow kTopMenuItems[kTopMenuItemCount] = {
    {L"Extr", IDC_CONTEXTTOPEXTRACT, false, 1},
    {L"ExtrTo", IDC_CONTEXTTOPEXTRACTTO, true, 1},
    {L"ExtrHere", IDC_CONTEXTTOPEXTRACTHERE, false, 1},
    {L"ExtrSep", IDC_CONTEXTTOPEXTRACTSEPARATE, false, 1},
    {L"AddArc", IDC_CONTEXTTOPADDARC, false, 2},
    {L"AddTo", IDC_CONTEXTTOPADD, true, 2},
};
