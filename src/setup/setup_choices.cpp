/*
 * Builds the dialog's starting choices and applies confirmed ones, for the dialog and for runs
 * without it.
 */
#include "setup/setup_choices.h"

#include "integration/apply_integration.h"
#include "integration/associations.h"
#include "setup/init_preset.h"
#include "setup/uninstall_entry.h"
#include "util/run_state.h"

IntegrationOptions PresetChoices()
{
    IntegrationOptions options;
    LoadIntegrationOptions(options);
    // The preset is laid over the saved choices, so any letter it lacks keeps its saved value.
    ApplyInitPreset(options, GetRunState().initPreset);
    return options;
}

bool ApplySetupChoices(IntegrationOptions options)
{
    // Whatever the caller's record holds is replaced.
    options.extAll = GetRunState().extAll;
    SaveIntegrationOptions(options);
    const bool applied = ApplyIntegration(options);
    // Under an outside installer package no uninstall entry is written.
    if (!GetRunState().msiMode) WriteUninstallEntry();
    // An older installation may have taken ".ace"; it goes back to its previous owner.
    AssociateExtension(L".ace", RowChange::Remove, TemplateKind::None);
    return applied;
}
