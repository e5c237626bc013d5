/*
 * Applies the integration choices in a fixed order and stops before the later steps when a
 * machine-wide registration is refused.
 */
#include "integration/apply_integration.h"

#include "integration/app_path.h"
#include "integration/associations.h"
#include "integration/context_menu_package.h"
#include "integration/shell_extension.h"
#include "integration/shortcuts.h"
#include "util/os_version.h"

bool ApplyIntegration(const IntegrationOptions& options)
{
    // This step runs before the rights check, and its result is not looked at.
    if (options.shellExt && IsWindows11OrLater()) RunContextMenuPackageInstaller(true, options.extAll);
    // Both stops mean the process may not write machine-wide registrations; the rest would fail too.
    if (!RegisterAppPath()) return false;
    RegisterShellExtensions(RowChange::Apply, options);
    ApplyAssociations(options);
    const bool classesRegistered = RegisterAssociationClasses(L"", L"");
    // The shell is told of the change even when the classes failed, since associations were
    // already written.
    NotifyAssociationsChanged(false);
    if (!classesRegistered) return false;
    ApplyShortcuts(options, ThemeIconPath());
    return true;
}
