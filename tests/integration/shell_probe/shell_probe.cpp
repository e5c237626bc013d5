// Runs one integration operation in a process of its own, so that it sees the Windows version the
// test chose for it (the operating-system answers are fixed for a process), the settings file
// beside its copy and its copy's folder as the program's folder.
//
//   shell_probe extensions [uninstall] [shellExt] [legacyMenu] [extAll]
//   shell_probe package install|remove [extAll]
//   shell_probe shortcuts [desktop] [startMenu] [programs] [icon=<path>]
//   shell_probe appPath
//
// Exit code: bit 0 what IsWindows11OrLater says, bit 1 the operation's result (RegisterAppPath;
// set for the others), bits 8 to 23 the version word.

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <string>

#include "integration/app_path.h"
#include "integration/context_menu_package.h"
#include "integration/integration_options.h"
#include "integration/shell_extension.h"
#include "integration/shortcuts.h"
#include "util/os_version.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return 0xFF000000;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool windows11 = IsWindows11OrLater();
    const uint32_t versionWord = GetOsVersionWord();

    IntegrationOptions options;
    bool uninstall = false;
    bool install = false;
    std::wstring icon;
    for (int i = 2; i < argc; ++i) {
        const std::wstring flag = argv[i];
        if (flag == L"uninstall") uninstall = true;
        if (flag == L"install") install = true;
        if (flag == L"shellExt") options.shellExt = true;
        if (flag == L"legacyMenu") options.legacyMenu = true;
        if (flag == L"extAll") options.extAll = true;
        if (flag == L"desktop") options.linkDesktop = true;
        if (flag == L"startMenu") options.linkStartMenu = true;
        if (flag == L"programs") options.linkPrograms = true;
        if (flag.compare(0, 5, L"icon=") == 0) icon = flag.substr(5);
    }

    const std::wstring operation = argv[1];
    bool result = true;
    if (operation == L"extensions") {
        RegisterShellExtensions(uninstall ? RowChange::Remove : RowChange::Apply, options);
    } else if (operation == L"package") {
        RunContextMenuPackageInstaller(install, options.extAll);
    } else if (operation == L"shortcuts") {
        ApplyShortcuts(options, icon);
    } else if (operation == L"appPath") {
        result = RegisterAppPath();
    } else {
        return 0xFF000000;
    }
    CoUninitialize();
    return static_cast<int>((windows11 ? 1u : 0u) | (result ? 2u : 0u) | ((versionWord & 0xFFFFu) << 8));
}
