#pragma once
// The one way the program shows a message box.

#include <windows.h>

// The flags extended by MB_RIGHT | MB_RTLREADING when the current language is written right to
// left, else unchanged.
UINT MessageBoxFlagsFor(UINT flags);

// A box with MessageBoxFlagsFor(flags). Returns the button the user pressed.
int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);
