#pragma once
// Carries the user's integration choices out: context-menu package, application path, shell
// extension, associations with their new-file templates, association classes and shortcuts.

#include "integration/integration_options.h"

// False when the application path or the association classes could not be registered for lack
// of rights; nothing after that step is applied then.
bool ApplyIntegration(const IntegrationOptions& options);
