#pragma once
// Desktop, start-menu and program-group shortcuts of the archiver.

#include <string>
#include <vector>

#include "integration/integration_options.h"

// Creates or refreshes the chosen shortcuts and removes the others; an all-off record removes
// everything. An empty icon path means the archiver's own icon.
void ApplyShortcuts(const IntegrationOptions& options, const std::wstring& iconPath);

// What ApplyShortcuts with an all-off record would remove, found by the same decisions and changing
// nothing: each shortcut of ours, and each program group left empty by that. Folders end with a
// backslash.
std::vector<std::wstring> ShortcutsTheUninstallRemoves();
