#pragma once
// What confirming the setup dialog does, with or without the dialog: the choices are saved and
// applied, the uninstall entry is written (not for an outside installer package), and ".ace" goes
// back to its previous owner.

#include "integration/integration_options.h"

// The choices as the dialog's boxes hold them: the saved ones with the command line's preset.
IntegrationOptions PresetChoices();

// extAll is taken from the command line. False when the associations and shortcuts could not be
// registered for lack of rights; the run then ends with kExitAccessDenied.
bool ApplySetupChoices(IntegrationOptions options);
