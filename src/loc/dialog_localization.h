#pragma once
// Translation of dialogs from the language file: control texts, caption, size, and the
// right-to-left layout of right-to-left languages.

#include <windows.h>

#include <cstddef>

// The language file's text of the item of a dialog ("$dialog:item"), cut to capacity - 1
// characters. False leaves the buffer alone.
bool FindDialogText(const wchar_t* dialogName, const wchar_t* itemName, wchar_t* buffer, size_t capacity);

// Gives the dialog's controls and caption their translated texts and scales the dialog and its
// controls by the dialog's SIZE entry ("horizontal*vertical", in percent).
void LocalizeDialog(HWND dialog, const wchar_t* dialogName);

// Lays the window out right to left when the current language is written that way.
void ApplyRightToLeftLayout(HWND window);
