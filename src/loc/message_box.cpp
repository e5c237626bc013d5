#include "loc/message_box.h"

#include "loc/language_table.h"

int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    if (GetLanguageTable().IsRightToLeft()) flags |= MB_RIGHT | MB_RTLREADING;
    return MessageBoxW(owner, text, caption, flags);
}
