#include "uninstall/remove_registrations.h"

#include <windows.h>

#include "integration/app_path.h"
#include "integration/associations.h"
#include "integration/extension_records.h"
#include "integration/integration_options.h"
#include "integration/registration_table.h"
#include "integration/shell_extension.h"
#include "integration/shortcuts.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"

void RemoveRegistrations()
{
    const IntegrationOptions allOff;
    // Reads the records of the previous owners (the machine's, or the user's), so it comes before
    // the product keys go. It records nothing: a record written now would stand for the owner the
    // archiver itself had become.
    GiveBackAssociations();
    // Deleting ".rev" outright would take the extension from the program that owned it before.
    RestoreRevExtension();
    // Read by the two steps above and no longer needed; they go by name, not only with the machine's
    // product key below.
    DeleteMachineExtensionRecords();
    // The rows of RowsRemovedWithTheRegistrations, in its order: the shell extension and the
    // Default Programs data (with the machine's product key), the classes, the application path.
    RegisterShellExtensions(RowChange::Remove, allOff);
    ApplyShortcuts(allOff, std::wstring());
    RemoveRows(AssociationClassRemovalRows());

    LogRegistryChange(L"removed the product's key of the user", HKEY_CURRENT_USER, L"", nullptr,
                      DeleteKeyTree(HKEY_CURRENT_USER, L""));
    UnregisterAppPath();
    // Once, for every registration taken back, and delivered before the files it named go.
    NotifyAssociationsChanged(true);
}
