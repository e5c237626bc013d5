#pragma once
// The setup dialog "SETUPDLG": the information text and the boxes of the user's integration
// choices. OK saves and applies them and writes the uninstall entry (not for an outside installer
// package); when the integration is refused for lack of rights, the user is told and
// IntegrationApplied says so. Cancel changes nothing. Only interactive runs show it: a silent run
// applies the preset choices without a dialog.

#include "setup/modal_dialog.h"

class SetupDialog : public ModalDialog {
public:
    SetupDialog();

    // 1 after OK, 0 after Cancel, -1 when the dialog could not be shown.
    INT_PTR Show();
    // False after an OK whose associations and shortcuts could not be registered.
    bool IntegrationApplied() const { return integrationApplied_; }

private:
    bool OnInit(LPARAM creationParameter) override;
    bool OnCommand(int id) override;

    void Confirm();
    void ToggleAllAssociations();
    void RefreshEnabledBoxes();
    void CascadedBoxClicked();
    void ReportIntegrationRefused();

    bool integrationApplied_ = true;
};
