#pragma once
// Finds the windows a program shows, reads their texts and presses their buttons.

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

struct ControlInfo {
    HWND window = nullptr;
    int id = 0;
    std::wstring className;
    std::wstring text;
    LONG style = 0;
};

struct WindowInfo {
    HWND window = nullptr;
    std::wstring className;
    std::wstring caption;
    LONG style = 0;
    LONG exStyle = 0;
    std::vector<ControlInfo> controls;

    // The first control of the class whose text is not empty; empty when there is none.
    std::wstring TextOf(const wchar_t* controlClass) const;
    const ControlInfo* Control(int id) const;
};

// Visible top-level windows that belong to the process.
std::vector<HWND> VisibleTopLevelWindows(DWORD processId);
// Waits for a visible top-level window of the process with the class (any class when null).
HWND WaitForWindow(DWORD processId, const wchar_t* windowClass, DWORD timeoutMilliseconds);
// Waits for a visible top-level window of any process with the caption; for windows of programs
// that a program under test starts itself.
HWND WaitForWindowWithCaption(const std::wstring& caption, DWORD timeoutMilliseconds);
WindowInfo ReadWindow(HWND window);
// Sends the click of the button with the id to the dialog, as the dialog manager would.
bool PressButton(HWND dialog, int id);

// Clicks the control itself, as the mouse would: a check box toggles before its dialog hears of
// it. Posted, so a click that opens a modal dialog does not block the caller.
bool ClickControl(HWND dialog, int id);
// The same click, sent: returns once the dialog has handled it; false when that took longer than
// the time (a click that opened a modal window, for example).
bool ClickControlAndWait(HWND dialog, int id, DWORD timeoutMilliseconds);
// BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE for check boxes and radio buttons; -1 for any
// other control.
int CheckState(HWND control);
// The dialog's default push button; 0 when it names none.
int DefaultButtonId(HWND dialog);

}  // namespace harness
