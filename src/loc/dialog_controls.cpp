/*
 * Small helpers for dialog controls and window classes. A control id the dialog lacks is ignored,
 * since GetDlgItem then returns null.
 */
#include "loc/dialog_controls.h"

#include "loc/language_table.h"
#include "util/text_compare.h"

namespace {

const int kClassNameCapacity = 256;

}  // namespace

void EnableDialogControl(HWND dialog, int controlId, bool enable)
{
    HWND control = GetDlgItem(dialog, controlId);
    if (control) EnableWindow(control, enable ? TRUE : FALSE);
}

void HideDialogControl(HWND dialog, int controlId)
{
    HWND control = GetDlgItem(dialog, controlId);
    if (control) ShowWindow(control, SW_HIDE);
}

// Passes on SetDlgItemTextW's result, which is FALSE when the text could not be set.
BOOL SetDialogControlText(HWND dialog, int controlId, const wchar_t* text)
{
    return SetDlgItemTextW(dialog, controlId, text);
}

std::wstring GetWindowClassName(HWND window)
{
    wchar_t name[kClassNameCapacity];
    // A longer class name is cut to fit the 256-character buffer, and a failure (0) gives an empty
    // string.
    int length = GetClassNameW(window, name, kClassNameCapacity);
    if (length <= 0) return std::wstring();
    return std::wstring(name, static_cast<size_t>(length));
}

bool IsComboBoxWindow(HWND window)
{
    // Class names are one name in any case, as the window manager takes them.
    return CompareTextNoCase(GetWindowClassName(window).c_str(), L"ComboBox") == 0;
}

void ClearRightToLeftReading(HWND window)
{
    if (!GetLanguageTable().IsRightToLeft()) return;
    // Only the right-to-left reading bit is cleared; the other extended styles are kept. Nothing
    // changes unless the current language reads right to left.
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_RTLREADING);
}
