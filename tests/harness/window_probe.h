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

}  // namespace harness
