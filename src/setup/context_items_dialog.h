#pragma once
// The context-menu items dialog "SETUPCONTEXTITEMS", opened from the setup dialog: which commands
// the shell extension shows, which of them stand at the top level of the Windows 11 menu, and the
// masks of files always treated as archives. OK writes the choices and saves a portable settings
// file at once; Cancel writes nothing.

#include "setup/modal_dialog.h"

class ContextItemsDialog : public ModalDialog {
public:
    ContextItemsDialog();

    // cascaded: whether the setup dialog's cascaded-menu box is ticked. 1 after OK, 0 after Cancel.
    INT_PTR Show(HWND owner, bool cascaded);

private:
    bool OnInit(LPARAM creationParameter) override;
    bool OnCommand(int id) override;

    void LoadTopItems();
    void Confirm();

    bool topItemsHidden_ = true;
};
