#pragma once
// The setup job: the setup dialog, then (once confirmed) the installer's portable settings file
// and, unless an outside installer package owns the installation, the completion dialog.

void RunSetupFrontEnd();
