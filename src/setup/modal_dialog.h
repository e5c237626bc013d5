#pragma once
// The base of the program's modal dialogs: the dialog template comes from the current resource
// module, every message passes the common first step (localization, right-to-left layout, help),
// and the dialog object receives its initialisation and its commands.

#include <windows.h>

class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Shows the dialog modally; the result given to End, or -1 when it could not be shown.
    INT_PTR Run(HWND owner, LPARAM creationParameter = 0);

protected:
    // templateName names the template and the dialog's language-file section; helpTopic may be null.
    ModalDialog(const wchar_t* templateName, const wchar_t* helpTopic);

    // True for the default focus.
    virtual bool OnInit(LPARAM creationParameter) = 0;
    // True when the command was handled.
    virtual bool OnCommand(int id) = 0;

    HWND Window() const { return window_; }
    void End(INT_PTR result);
    bool IsChecked(int id) const;
    void Check(int id, bool checked);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM first, LPARAM second);
    INT_PTR HandleMessage(HWND window, UINT message, WPARAM first, LPARAM second);

    const wchar_t* templateName_;
    const wchar_t* helpTopic_;
    HWND window_ = nullptr;
    ModalDialog* outerCreation_ = nullptr;
};
