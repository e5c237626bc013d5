/*
 * Registers or removes both builds of the shell extension, then the Default Programs data. When
 * applying, each build's rows are written only while the shell extension is on and are removed
 * otherwise. Class keys are written only when the build's DLL sits next to the executable. The
 * classic context-menu handlers follow the OS and the legacy-menu option. Removal also runs the
 * menu package installer once on Windows 11 and later, takes back Default Programs and deletes the
 * whole machine product key.
 */
#include "integration/shell_extension.h"

#include <windows.h>

#include <string>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/context_menu_package.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "util/os_version.h"
#include "util/run_log.h"

namespace {

// Below this version word no Default Programs rows are written.
const uint32_t kFirstDefaultProgramsVersion = 0x600;

// Before Windows 11 the classic handlers are always wanted; from Windows 11 on, only with
// legacyMenu.
bool ClassicMenuWanted(const IntegrationOptions& options) { return !IsWindows11OrLater() || options.legacyMenu; }

void RegisterBuild(const IntegrationOptions& options, bool use32)
{
    const std::wstring dllPath = ExecutableSiblingPath(use32 ? L"kbxext32.dll" : L"kbxext.dll");
    // A missing DLL still gets its handlers and approval written, without class keys.
    const bool present = PathExists(dllPath);
    if (!present && LogWanted()) LogLine(L"no shell extension to register: " + dllPath + L" is not there");
    ApplyRows(ShellExtensionRows(use32, present));
    ChangeRows(ClassicMenuWanted(options) ? RowChange::Apply : RowChange::Remove, ContextMenuHandlerRows(use32));
}

void RemoveBuild(const IntegrationOptions& options, bool use32)
{
    // The package serves the Windows 11 menu for both builds; it goes once, with the 64-bit one.
    if (!use32 && IsWindows11OrLater()) RunContextMenuPackageInstaller(false, options.extAll);
    // Both views' class keys, the handlers, the approval and the classic context-menu handlers are
    // removed.
    RemoveRows(ShellExtensionRemovalRows(use32));
}

}  // namespace

void RegisterShellExtensions(RowChange change, const IntegrationOptions& options)
{
    for (bool use32 : {true, false}) {
        // Applying with the shell extension off removes both builds.
        if (change == RowChange::Apply && options.shellExt)
            RegisterBuild(options, use32);
        else
            RemoveBuild(options, use32);
    }
    if (change == RowChange::Remove) {
        RemoveRows(DefaultProgramsRemovalRows());
        // An empty key under the machine root names the product key itself, so everything setup
        // kept there goes, after its Default Programs values.
        LogRegistryChange(L"removed the product's machine key", HKEY_LOCAL_MACHINE, L"", nullptr,
                          DeleteKeyTree(HKEY_LOCAL_MACHINE, L""));
    } else if (GetOsVersionWord() >= kFirstDefaultProgramsVersion) {
        ApplyRows(DefaultProgramsRows());
    }
}
