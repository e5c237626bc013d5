/*
 * Handles the messages every dialog shares before its own procedure. Only WM_HELP is consumed,
 * returning true with *result 1; the others return false, so the dialog procedure still sees them.
 */
#include "loc/dialog_common.h"

#include "loc/dialog_localization.h"
#include "loc/help_viewer.h"

bool HandleCommonDialogMessage(HWND dialog, UINT message, WPARAM first, LPARAM second, const wchar_t* dialogName,
                               const wchar_t* helpTopic, INT_PTR* result)
{
    (void)second;
    *result = 1;
    switch (message) {
    case WM_SETFONT:
        // Arrives during creation, before any control has its text.
        ApplyRightToLeftLayout(dialog);
        return false;
    case WM_HELP:
        if (helpTopic) ShowHelpTopic(helpTopic);
        return true;
    case WM_INITDIALOG:
        // Translation runs while the dialog initialises, before it is shown.
        if (dialogName) LocalizeDialog(dialog, dialogName);
        return false;
    case WM_COMMAND:
        // The dialog procedure still receives the command.
        if (LOWORD(first) == IDHELP && helpTopic) ShowHelpTopic(helpTopic);
        return false;
    default:
        return false;
    }
}
