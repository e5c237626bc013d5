#include "setup/setup_front_end.h"

#include "settings/setup_source.h"
#include "setup/completion_dialog.h"
#include "setup/setup_dialog.h"
#include "util/run_state.h"

void RunSetupFrontEnd()
{
    SetupDialog setup;
    const INT_PTR confirmed = setup.Show();
    if (confirmed == 0) return;  // cancelled
    if (confirmed == -1) {
        // Nothing was saved or applied: the installer must not take this run for a finished setup.
        GetRunState().exitCode = 1;
        return;
    }
    CopySetupSourceFiles();
    if (GetRunState().msiMode) return;
    CompletionDialog completion;
    completion.Show();
}
