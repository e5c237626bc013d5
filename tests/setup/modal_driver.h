#pragma once
// Drives the modal dialogs this thread shows, from inside their own message loops: each dialog
// that comes up is handed to the next script, in order. A dialog left without a script is
// cancelled after a while, so that no test can hang on it.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using DialogScript = std::function<void(HWND dialog)>;

class ModalDriver {
public:
    explicit ModalDriver(std::vector<DialogScript> scripts);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Scripts that have not run yet.
    size_t Pending() const;
    // Dialogs that had to be cancelled for lack of a script.
    int Cancelled() const;

    // What a click on the control does: the command a button sends its dialog (an automatic check
    // box toggles first).
    static void Click(HWND dialog, int id);
};

// The dialog's control check state.
bool Checked(HWND dialog, int id);
bool Visible(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
std::wstring ControlText(HWND dialog, int id);
