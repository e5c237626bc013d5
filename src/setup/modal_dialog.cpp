#include "setup/modal_dialog.h"

#include "loc/dialog_common.h"
#include "loc/language_module.h"

namespace {

// The dialog whose window is being created: messages before WM_INITDIALOG (the font, which sets
// the right-to-left layout) arrive before the object can be stored in the window.
ModalDialog* g_creating = nullptr;

}  // namespace

ModalDialog::ModalDialog(const wchar_t* templateName, const wchar_t* helpTopic)
    : templateName_(templateName), helpTopic_(helpTopic)
{
}

INT_PTR ModalDialog::Run(HWND owner, LPARAM creationParameter)
{
    outerCreation_ = g_creating;
    g_creating = this;
    // A language module without this template must not cost the user the dialog: the program's
    // own template is the next source, as for every other text.
    HMODULE module = LanguageModule();
    if (module != OwnModule() && FindResourceW(module, templateName_, RT_DIALOG) == nullptr) module = OwnModule();
    INT_PTR result = DialogBoxParamW(module, templateName_, owner, DialogProc, creationParameter);
    // Only set again when the template could not be loaded at all.
    if (g_creating == this) g_creating = outerCreation_;
    window_ = nullptr;
    return result;
}

void ModalDialog::End(INT_PTR result) { EndDialog(window_, result); }

bool ModalDialog::IsChecked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

void ModalDialog::Check(int id, bool checked) { CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED); }


INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (message == WM_INITDIALOG && g_creating) {
        dialog = g_creating;
        g_creating = dialog->outerCreation_;
        dialog->window_ = window;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    }
    if (!dialog) dialog = g_creating;
    if (!dialog) return FALSE;
    return dialog->HandleMessage(window, message, first, second);
}

INT_PTR ModalDialog::HandleMessage(HWND window, UINT message, WPARAM first, LPARAM second)
{
    INT_PTR result = 0;
    if (HandleCommonDialogMessage(window, message, first, second, templateName_, helpTopic_, &result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        return OnInit(second) ? TRUE : FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(first)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
