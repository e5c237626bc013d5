#include "integration/context_menu_package.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/run_state.h"
#include "util/unique_resource.h"

namespace {

// Long enough for the package to be gone before the uninstaller deletes its files; a hanging
// installer must not hold the uninstall up for good.
const DWORD kRemovalWaitMilliseconds = 20000;

}  // namespace

std::wstring ContextMenuPackageInstaller()
{
    if (!GetSettingsStore().IntegrationAllowed()) return std::wstring();
    if (!PathExists(ExecutableSiblingPath(L"KbxExtPackage.msix"))) return std::wstring();
    const std::wstring installer = ExecutableSiblingPath(L"KbxExtInstaller.exe");
    return PathExists(installer) ? installer : std::wstring();
}

void RunContextMenuPackageInstaller(bool install, bool extAll)
{
    const std::wstring installer = ContextMenuPackageInstaller();
    if (installer.empty()) return;

    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = install ? 0 : SEE_MASK_NOCLOSEPROCESS;
    // The shell's own error box for an installer that cannot start would wait for nobody in a
    // silent run.
    if (GetRunState().IsSilent()) info.fMask |= SEE_MASK_FLAG_NO_UI;
    info.lpFile = installer.c_str();
    info.lpParameters = !install ? L"-Uninstall" : (extAll ? L"-install -extall" : L"-install");
    info.nShow = SW_SHOWNORMAL;
    // An installer that did not start changed nothing: a record of 1 would keep the Windows 11
    // menu from being offered again, a record of 0 would hide a package that is still there.
    if (!ShellExecuteExW(&info)) return;
    if (!install) {
        UniqueHandle process(info.hProcess);
        if (process) WaitForSingleObject(process.get(), kRemovalWaitMilliseconds);
    }
    WriteDwordUser(L"Setup", L"NewContextMenu", install ? 1 : 0);
}
