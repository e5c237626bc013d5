#pragma once
// The completion dialog "DONEDLG" after a confirmed setup: where the program was installed, what
// to do next, and buttons that open the program's documents, start the archiver, open the help and
// the home page. The buttons leave the dialog open. Only interactive runs show it.

#include <string>

#include "setup/modal_dialog.h"

class CompletionDialog : public ModalDialog {
public:
    CompletionDialog();

    INT_PTR Show();

private:
    bool OnInit(LPARAM creationParameter) override;
    bool OnCommand(int id) override;
};

// Opens the file of that name in the program's folder with the shell (the language folder's copy
// when one is configured, unless skipLanguageFolder). True when the shell reported success.
bool OpenProgramDocument(const std::wstring& name, bool skipLanguageFolder);
