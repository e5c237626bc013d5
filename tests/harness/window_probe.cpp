/*
 * Finds visible top-level windows by process or by caption, reads a window and its controls into
 * WindowInfo, and drives dialogs with button messages. The waits poll every 50 ms until their
 * deadline, and a window is checked at least once even with a timeout of 0. Texts are read with
 * window messages, so windows of other processes can be read too. CheckState and DefaultButtonId
 * use SendMessageTimeoutW with a 2 s limit, so a hung window gives -1 or 0 instead of blocking the
 * caller.
 */
#include "harness/window_probe.h"

namespace harness {

namespace {

std::wstring TextOfWindow(HWND window)
{
    // WM_GETTEXT works across processes; GetWindowTextW would not read another process's controls.
    LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One more character than the length, because WM_GETTEXT counts the terminating null within
    // the buffer size.
    std::wstring text(static_cast<size_t>(length) + 1, 0);
    LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    // Shrinks to the characters actually copied, dropping the terminator and any space left over.
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    // Class names longer than 255 characters are cut.
    GetClassNameW(window, name, 256);
    return name;
}

struct FindContext {
    DWORD processId;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter)
{
    auto* context = reinterpret_cast<FindContext*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == context->processId && IsWindowVisible(window)) context->windows.push_back(window);
    // TRUE keeps the enumeration going, so every matching window is collected.
    return TRUE;
}

// EnumChildWindows visits all descendants, not only direct children, so controls inside nested
// child windows are listed too.
BOOL CALLBACK CollectChild(HWND window, LPARAM parameter)
{
    auto* info = reinterpret_cast<WindowInfo*>(parameter);
    ControlInfo control;
    control.window = window;
    control.id = GetDlgCtrlID(window);
    control.className = ClassOf(window);
    control.text = TextOfWindow(window);
    control.style = GetWindowLongW(window, GWL_STYLE);
    info->controls.push_back(control);
    return TRUE;
}

}  // namespace

std::wstring WindowInfo::TextOf(const wchar_t* controlClass) const
{
    for (const ControlInfo& control : controls) {
        // The class name is compared ordinally and case-insensitively, so "button" matches
        // "Button"; controls with empty text are passed over.
        if (CompareStringOrdinal(control.className.c_str(), -1, controlClass, -1, TRUE) == CSTR_EQUAL &&
            !control.text.empty())
            return control.text;
    }
    return std::wstring();
}

const ControlInfo* WindowInfo::Control(int id) const
{
    for (const ControlInfo& control : controls) {
        // Only the first control with the id is returned.
        if (control.id == id) return &control;
    }
    return nullptr;
}

std::vector<HWND> VisibleTopLevelWindows(DWORD processId)
{
    FindContext context{processId, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&context));
    return context.windows;
}

HWND WaitForWindow(DWORD processId, const wchar_t* windowClass, DWORD timeoutMilliseconds)
{
    ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        for (HWND window : VisibleTopLevelWindows(processId)) {
            // Unlike TextOf, this class comparison is exact and case-sensitive.
            if (!windowClass || ClassOf(window) == windowClass) return window;
        }
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(50);
    }
}

namespace {

struct CaptionContext {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK FindByCaption(HWND window, LPARAM parameter)
{
    auto* context = reinterpret_cast<CaptionContext*>(parameter);
    if (IsWindowVisible(window) && TextOfWindow(window) == *context->caption) {
        context->found = window;
        // FALSE ends the enumeration at the first visible window whose text equals the caption
        // exactly.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WaitForWindowWithCaption(const std::wstring& caption, DWORD timeoutMilliseconds)
{
    ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        CaptionContext context{&caption, nullptr};
        EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&context));
        if (context.found) return context.found;
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(50);
    }
}

WindowInfo ReadWindow(HWND window)
{
    WindowInfo info;
    info.window = window;
    info.className = ClassOf(window);
    info.caption = TextOfWindow(window);
    info.style = GetWindowLongW(window, GWL_STYLE);
    info.exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // Controls are listed in the order EnumChildWindows visits them.
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool PressButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // Goes to the dialog, not the button, so a check box's own state does not change; the message
    // is posted even when no control has the id, and true means only that posting worked.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != FALSE;
}

bool ClickControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // False when the dialog has no control with the id.
    return control && PostMessageW(control, BM_CLICK, 0, 0) != FALSE;
}

bool ClickControlAndWait(HWND dialog, int id, DWORD timeoutMilliseconds)
{
    HWND control = GetDlgItem(dialog, id);
    DWORD_PTR reply = 0;
    // SendMessageTimeoutW returns 0 on a timeout or a failure.
    return control && SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMilliseconds, &reply) != 0;
}

int CheckState(HWND control)
{
    if (ClassOf(control) != L"Button") return -1;
    // Push buttons, group boxes and owner-drawn buttons fall to -1.
    switch (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        break;
    default:
        return -1;
    }
    DWORD_PTR state = 0;
    // A window that does not answer within 2 s gives -1.
    if (!SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state)) return -1;
    return static_cast<int>(state);
}

int DefaultButtonId(HWND dialog)
{
    DWORD_PTR reply = 0;
    if (!SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 2000, &reply)) return 0;
    // The high word is DC_HASDEFID only when a default exists: a reply of 0x534B0001 gives id 1.
    return HIWORD(reply) == DC_HASDEFID ? LOWORD(reply) : 0;
}

}  // namespace harness
