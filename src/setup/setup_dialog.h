#pragma once
// The setup dialog "SETUPDLG": the information text and the boxes of the user's integration
// choices. OK saves and applies them and writes the uninstall entry (not for an outside installer
// package); Cancel changes nothing and makes the run's exit code 1. A silent run confirms at once,
// before the dialog is shown.

#include "setup/modal_dialog.h"

class SetupDialog : public ModalDialog {
public:
    SetupDialog();

    // 1 after OK, 0 after Cancel, -1 when the dialog could not be shown.
    INT_PTR Show();

private:
    bool OnInit(LPARAM creationParameter) override;
    bool OnCommand(int id) override;

    void Confirm();
    void ToggleAllAssociations();
    void RefreshEnabledBoxes();
    void CascadedBoxClicked();
};
