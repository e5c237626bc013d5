#pragma once
// The one way the program shows a message box.

#include <windows.h>

// Right-aligned with right-to-left reading when the current language is written right to left.
// Returns the button the user pressed.
int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);
