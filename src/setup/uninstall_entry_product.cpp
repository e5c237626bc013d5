/*
 * Hands WriteUninstallEntryFor this process's own executable path and versioned display name.
 */
#include "fs/path.h"
#include "integration/app_path.h"
#include "setup/uninstall_entry.h"

void WriteUninstallEntry() { WriteUninstallEntryFor(ExecutablePath(), L"Korvid " + ProductVersionText()); }
