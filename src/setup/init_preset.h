#pragma once
// The installer's preset for the setup dialog's boxes ("-init<preset>"): letter codes, each
// followed by its value, "1" for on and anything else for off. "A" is followed by a run of
// association digits in the order of the archive-type table; D, M and P set the desktop,
// start-menu and program-group shortcuts; S, C and I the shell extension, the cascaded menu and the
// menu icons. Letters are read in any case; unknown letters skip their value.

#include <string>

#include "integration/integration_options.h"

void ApplyInitPreset(IntegrationOptions& options, const std::wstring& preset);
