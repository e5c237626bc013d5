#include "uninstall/remove_registrations.h"

#include <windows.h>

#include "integration/app_path.h"
#include "integration/associations.h"
#include "integration/integration_options.h"
#include "integration/registration_keys.h"
#include "integration/shell_extension.h"
#include "integration/shortcuts.h"
#include "settings/registry_access.h"

void RemoveRegistrations()
{
    const IntegrationOptions allOff;
    // Reads what was saved about each extension's previous owner under the user's product key, so
    // it comes before that key goes.
    ApplyAssociations(allOff);
    RegisterShellExtensions(true, allOff);
    ApplyShortcuts(allOff, std::wstring());

    DeleteKeyTree(HKEY_CLASSES_ROOT, L"Korvid");
    DeleteKeyTree(HKEY_CLASSES_ROOT, L"Korvid.ZIP");
    DeleteKeyTree(HKEY_CLASSES_ROOT, L"Korvid.REV");
    // Deleting ".rev" outright would take the extension from the program that owned it before.
    RestoreRevExtension();

    DeleteKeyTree(HKEY_CURRENT_USER, L"");
    DeleteKey(HKEY_LOCAL_MACHINE, kUninstallEntryKey);
    UnregisterAppPath();
    // Once, for every registration taken back, and delivered before the files it named go.
    NotifyAssociationsChanged(true);
}
