#pragma once
// Desktop, start-menu and program-group shortcuts of the archiver.

#include <string>

#include "integration/integration_options.h"

// Creates or refreshes the chosen shortcuts and removes the others; an all-off record removes
// everything. An empty icon path means the archiver's own icon.
void ApplyShortcuts(const IntegrationOptions& options, const std::wstring& iconPath);
