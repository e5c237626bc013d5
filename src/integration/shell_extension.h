#pragma once
// Registration of the archiver's shell extension (both builds), its approval and the Default
// Programs data.

#include <string>

#include "integration/integration_options.h"

// Registers both builds when the record's shellExt is set, removes them otherwise; with
// uninstall, the Default Programs data and the machine's product key go too. The shell is told by
// the caller (NotifyAssociationsChanged), once for all its changes.
void RegisterShellExtensions(bool uninstall, const IntegrationOptions& options);

// One build: its class keys (in the 32-bit view when use32, and only when the DLL is in the
// program's folder), handler keys and approval when the record's shellExt is set, else their
// removal. The classic context-menu handlers are written only before Windows 11 or with the
// record's legacyMenu, and removed otherwise.
void RegisterShellExtension(const IntegrationOptions& options, const std::wstring& dllName, const std::wstring& classId,
                            const std::wstring& handlerName, bool use32);
