#include "uninstall/remove_registrations.h"

#include <windows.h>
#include <shlobj.h>

#include "integration/integration_options.h"
#include "integration/registration_keys.h"
#include "settings/registry_access.h"

void RemoveRegistrations()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);

    DeleteKeyTree(HKEY_CLASSES_ROOT, L"Korvid");
    DeleteKeyTree(HKEY_CLASSES_ROOT, L"Korvid.ZIP");
    DeleteKeyTree(HKEY_CLASSES_ROOT, L"Korvid.REV");

    DeleteKeyTree(HKEY_CURRENT_USER, L"");
    DeleteKey(HKEY_LOCAL_MACHINE, kUninstallEntryKey);
    DeleteKey(HKEY_LOCAL_MACHINE, kAppPathKey);
}
