#include "setup/setup_front_end.h"

#include "integration/extension_records.h"
#include "settings/setup_source.h"
#include "setup/completion_dialog.h"
#include "setup/setup_choices.h"
#include "setup/setup_dialog.h"
#include "setup/uninstall_entry.h"
#include "settings/settings_store.h"
#include "util/run_log.h"
#include "util/run_state.h"

int RunSetupFrontEnd()
{
    // The delivered settings file comes first, so that the whole run keeps its settings in it:
    // copied after the dialog, it would hide from every later run (update and uninstall alike) the
    // choices and previous owners this run wrote to the registry. A cancelled dialog leaves the
    // file in place; the product is installed either way.
    if (CopySetupSourceFiles()) {
        CarryExtensionRecordsIntoSettingsFile();
        LogLine(L"settings: the installer's portable file, copied to " + GetSettingsStore().IniPath());
    }

    // A silent run asks nothing and shows nothing: it confirms the choices the dialog would have
    // shown, without making the windows of two dialogs that would only close themselves.
    // The installer must not take a refused integration for a finished setup, nor the user for a
    // working one.
    if (GetRunState().IsSilent()) return ApplySetupChoices(PresetChoices()) ? kExitDone : kExitAccessDenied;

    SetupDialog setup;
    const INT_PTR confirmed = setup.Show();
    if (confirmed == 0 || confirmed == -1) {
        // Nothing was saved or applied: the installer must not take this run for a finished setup.
        LogLine(L"the setup dialog was cancelled: only the uninstall entry is written");
        // The installer has placed the files all the same: without the entry the user could not
        // remove them the normal way. Nothing else is integrated.
        if (!GetRunState().msiMode) WriteUninstallEntry();
        return kExitCancelled;
    }
    // The refusal has been reported in a message box; a completion dialog would say the opposite.
    if (!setup.IntegrationApplied()) return kExitAccessDenied;
    if (GetRunState().msiMode) return kExitDone;
    CompletionDialog completion;
    completion.Show();
    return kExitDone;
}
