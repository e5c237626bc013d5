#pragma once
// Registration of the archiver's shell extension (both builds), its approval and the Default
// Programs data, as rows of the registration table (registration_table.h).

#include "integration/integration_options.h"
#include "integration/registration_table.h"

// Apply: registers both builds when the record's shellExt is set (each build's class keys in its
// own view and only when its DLL is in the program's folder; the classic context-menu handlers
// only before Windows 11 or with the record's legacyMenu, removed otherwise), removes them when it
// is not, and writes the Default Programs data from Windows Vista on. Remove (the uninstall): both
// builds, the Default Programs data and the machine's product key go. On Windows 11 the removal of
// a build also removes the modern context-menu package. The shell is told by the caller
// (NotifyAssociationsChanged), once for all its changes.
void RegisterShellExtensions(RowChange change, const IntegrationOptions& options);
