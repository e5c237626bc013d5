// Loads the integration options as the setup dialog does and shows them in the real dialog; reports
// in the exit code: bit 0 Windows 11 seen, bit 1 the cascaded-menu choice, bit 2 the classic-menu
// box enabled, bit 3 the cascaded-menu box ticked. Started by the tests under a chosen version.

#include <windows.h>
#include <objbase.h>

#include "dialog_ids.h"
#include "setup/option_boxes.h"
#include "util/os_version.h"

namespace {

INT_PTR CALLBACK PassiveDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

int wmain()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE richEdit = LoadLibraryW(L"riched20.dll");
    IntegrationOptions options;
    LoadIntegrationOptions(options);
    int report = (IsWindows11OrLater() ? 1 : 0) | (options.cascadedMenu ? 2 : 0);
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), L"SETUPDLG", nullptr, PassiveDialogProc, 0);
    if (!dialog) return 0x100;
    OptionsToDialog(dialog, options);
    if (IsWindowEnabled(GetDlgItem(dialog, IDC_SHELLLEGACYMENU))) report |= 4;
    if (IsDlgButtonChecked(dialog, IDC_SHELLCASCADED) == BST_CHECKED) report |= 8;
    DestroyWindow(dialog);
    if (richEdit) FreeLibrary(richEdit);
    CoUninitialize();
    return report;
}
