#pragma once
// The setup job: the installer's portable settings file, the setup dialog, then (once confirmed
// and applied) the completion dialog, unless an outside installer package owns the installation.
// A silent run shows neither dialog: it applies the choices the setup dialog would have shown.
// A cancelled setup dialog still writes the uninstall entry (unless an outside installer package
// owns the installation), so that the placed files can be removed, and integrates nothing else.
// Returns the run's exit code: kExitDone, kExitCancelled after a cancelled (or unshowable) dialog,
// kExitAccessDenied when the associations and shortcuts could not be registered for lack of rights.

[[nodiscard]] int RunSetupFrontEnd();
