/*
 * Shows message boxes, adding right alignment and right-to-left reading whenever the language
 * table is right to left.
 */
#include "loc/message_box.h"

#include "loc/language_table.h"

UINT MessageBoxFlagsFor(UINT flags)
{
    return GetLanguageTable().IsRightToLeft() ? flags | MB_RIGHT | MB_RTLREADING : flags;
}

int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    return MessageBoxW(owner, text, caption, MessageBoxFlagsFor(flags));
}
