/*
 * A thread timer fires inside whatever modal loop is running, and each tick looks for this
 * thread's enabled, visible dialog. A dialog not met before gets the next script, or IDCANCEL once
 * none is left; a handled dialog still up after kTicksBeforeCancel further ticks is cancelled too.
 * All state lives in g_state, so only one driver may exist at a time, and it must be built before
 * the dialog is shown.
 */
#include "modal_driver.h"

#include <set>
#include <string>

namespace {

const UINT kTickMilliseconds = 30;
// 300 ticks of 30 ms: about 9 seconds with the same dialog up.
const int kTicksBeforeCancel = 300;

struct DriverState {
    std::vector<DialogScript> scripts;
    size_t next = 0;
    std::set<HWND> handled;
    int idleTicks = 0;
    int cancelled = 0;
    UINT_PTR timer = 0;
};

DriverState* g_state = nullptr;

// Stops at the first match; a dialog disabled under a modal one it owns is passed over.
BOOL CALLBACK FindActiveDialog(HWND window, LPARAM parameter)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (IsWindowVisible(window) && IsWindowEnabled(window) && std::wstring(name) == L"#32770") {
        *reinterpret_cast<HWND*>(parameter) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_state) return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindActiveDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || g_state->handled.count(dialog)) {
        if (dialog && ++g_state->idleTicks > kTicksBeforeCancel) {
            ++g_state->cancelled;
            g_state->idleTicks = 0;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return;
    }
    g_state->idleTicks = 0;
    g_state->handled.insert(dialog);
    if (g_state->next < g_state->scripts.size()) {
        // Copied and counted before it runs, with the dialog already marked handled, so a dialog
        // the script opens, whose loop ticks again, gets the following script.
        DialogScript script = g_state->scripts[g_state->next++];
        script(dialog);
    } else {
        ++g_state->cancelled;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

}  // namespace

ModalDriver::ModalDriver(std::vector<DialogScript> scripts)
{
    g_state = new DriverState;
    g_state->scripts = std::move(scripts);
    g_state->timer = SetTimer(nullptr, 0, kTickMilliseconds, Tick);
}

ModalDriver::~ModalDriver()
{
    KillTimer(nullptr, g_state->timer);
    delete g_state;
    g_state = nullptr;
}

size_t ModalDriver::Pending() const { return g_state->scripts.size() - g_state->next; }

int ModalDriver::Cancelled() const { return g_state->cancelled; }

void ModalDriver::Click(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // BM_CLICK goes through the button itself: an automatic box toggles, then notifies its dialog.
    if (control) SendMessageW(control, BM_CLICK, 0, 0);
    else SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

std::wstring ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // One more character for the terminator; the string is then cut to the count GetWindowTextW
    // copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], static_cast<int>(text.size()))));
    return text;
}
