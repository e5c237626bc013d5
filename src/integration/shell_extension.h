#pragma once
// Registration of the archiver's shell extension (both builds), its approval and the Default
// Programs data.

#include "integration/integration_options.h"

// Registers both builds when the record's shellExt is set, removes them otherwise; with
// uninstall, the Default Programs data and the machine's product key go too.
void RegisterShellExtensions(bool uninstall, const IntegrationOptions& options);
