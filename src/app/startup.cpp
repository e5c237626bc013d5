#include "app/startup.h"

#include <objbase.h>

#include "app/run_lock.h"
#include "app/switches.h"
#include "fs/system_library.h"
#include "loc/dialog_resources.h"
#include "loc/language_module.h"
#include "loc/message_box.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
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

// Long enough for a silent run started just before to finish; a dialog left open is not waited for.
const unsigned long kAnotherRunWaitMilliseconds = 10000;

void TellAnotherRunIsInProgress()
{
    RunState& state = GetRunState();
    state.exitCode = kExitAnotherRun;
    if (state.IsSilent()) return;
    ShowMessage(nullptr, GetMessageText(IDS_ANOTHERRUN),
                GetMessageText(state.setupMode ? IDS_UNINSTTITLE : IDS_UNINSTALLKBX), MB_OK | MB_ICONWARNING);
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
    if (GetRunState().setupMode || GetRunState().uninstallMode) {
        RunLock lock;
        if (!lock.Acquire(kAnotherRunWaitMilliseconds)) {
            TellAnotherRunIsInProgress();
        } else if (GetRunState().setupMode) {
            RunSetupFrontEnd();
        } else {
            RunUninstall();
        }
    }

    richEdit.reset();
    CoUninitialize();
    dialogResources.boldFont = nullptr;
    boldFont.reset();
    // The icon comes from a module's resources; it is shared and needs no destruction.
    dialogResources.dialogIcon = nullptr;

    return GetRunState().exitCode;
}
