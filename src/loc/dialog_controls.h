#pragma once
// Thin helpers for dialog controls and window classes. A control id missing from the dialog makes
// them do nothing.

#include <windows.h>

#include <string>

void EnableDialogControl(HWND dialog, int controlId, bool enable);
void HideDialogControl(HWND dialog, int controlId);
// The result of SetDlgItemTextW.
BOOL SetDialogControlText(HWND dialog, int controlId, const wchar_t* text);

// Empty when the class cannot be read.
std::wstring GetWindowClassName(HWND window);
// The class "ComboBox", its name compared in any case as the window manager compares it.
bool IsComboBoxWindow(HWND window);

// Keeps the window's text in left-to-right reading order when the language is right to left.
void ClearRightToLeftReading(HWND window);
