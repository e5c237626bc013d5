#pragma once
// The first step of every dialog procedure: right-to-left layout when the dialog gets its font,
// translation at initialisation, and help for F1 and the Help button.

#include <windows.h>

// dialogName and helpTopic may be null. When the result is true the dialog procedure returns
// *result at once; otherwise it handles the message itself.
bool HandleCommonDialogMessage(HWND dialog, UINT message, WPARAM first, LPARAM second, const wchar_t* dialogName,
                               const wchar_t* helpTopic, INT_PTR* result);
