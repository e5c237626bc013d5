#include "app/startup.h"

#include <objbase.h>

#include "app/switches.h"
#include "fs/system_library.h"
#include "loc/dialog_resources.h"
#include "loc/language_module.h"
#include "setup/setup_front_end.h"
#include "uninstall/run_uninstall.h"
#include "util/dll_search.h"
#include "util/run_state.h"
#include "util/unique_resource.h"

namespace {

const int kUoiTimerProcExceptionSuppression = 7;

// Exceptions inside timer callbacks must reach the process instead of being swallowed.
void StopTimerExceptionSuppression()
{
    BOOL suppress = FALSE;
    SetUserObjectInformationW(GetCurrentProcess(), kUoiTimerProcExceptionSuppression, &suppress, sizeof(suppress));
}

HFONT CreateBoldDialogFont()
{
    return CreateFontW(GetDialogFontHeight(), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                       L"MS Shell Dlg");
}

}  // namespace

int RunProgram(HINSTANCE ownModule)
{
    HardenDllSearch();
    StopTimerExceptionSuppression();
    // Every text and dialog from here on is localized. The module is released at process exit.
    LoadLanguageModule(ownModule);
    LoadLanguage(L"uninstall.lng");

    // Plain COM in a single-threaded apartment is all the version query and the shortcut objects
    // need; OLE's services would add a hidden window and its set-up to every start.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    UniqueModule richEdit(LoadSystemLibrary(L"riched20.dll"));

    DialogResources& dialogResources = GetDialogResources();
    dialogResources.dialogIcon = LoadProgramIcon();
    UniqueGdiObject boldFont(CreateBoldDialogFont());
    dialogResources.boldFont = static_cast<HFONT>(boldFont.get());

    ReadInstallerSwitches();
    ParseSwitches(GetCommandLineW(), false);
    // The two jobs never both hold: "setup" is itself a counted switch.
    if (GetRunState().setupMode) RunSetupFrontEnd();
    if (GetRunState().uninstallMode) RunUninstall();

    richEdit.reset();
    CoUninitialize();
    dialogResources.boldFont = nullptr;
    boldFont.reset();
    // The icon comes from a module's resources; it is shared and needs no destruction.
    dialogResources.dialogIcon = nullptr;

    return GetRunState().exitCode;
}
