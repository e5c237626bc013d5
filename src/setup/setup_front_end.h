#pragma once
// The setup job: the installer's portable settings file, the setup dialog, then (once confirmed
// and applied) the completion dialog, unless an outside installer package owns the installation.
// A silent run shows neither dialog: it applies the choices the setup dialog would have shown.

void RunSetupFrontEnd();
