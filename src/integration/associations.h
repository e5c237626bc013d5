#pragma once
// File associations under the classes root: an archive type taken over by the archiver keeps a
// record of its previous owner (for the machine and for the user, extension_records.h) so that it
// can be given back exactly, by any account.

#include <string>
#include <vector>

#include "integration/extension_records.h"
#include "integration/integration_options.h"
#include "integration/new_file_templates.h"
#include "integration/registration_table.h"
#include "settings/classes_values.h"

// Whether the extension's class is "Korvid" or "Korvid.ZIP" (any case).
bool IsAssociatedWithProduct(const std::wstring& extension);

// Apply takes the extension over (saving its previous state at the first take-over only), Remove
// gives it back to its previous owner. kind: the New-menu entry of the extension's archive type;
// with the shell extension off none is installed.
void AssociateExtension(const std::wstring& extension, RowChange change, TemplateKind kind,
                        ShellExtension shellExt = ShellExtension::Off);

// Every extension of the 18 types as the record says; an all-false record gives every type back.
// It first records the previous owner of every type it will take (RecordPreviousOwners), and only
// then changes the first type.
void ApplyAssociations(const IntegrationOptions& options);

// The uninstall's pass: every extension the archiver holds goes back to its previous owner. Nothing
// is recorded (".rev" included, which RestoreRevExtension gives back) and no settings file is saved.
void GiveBackAssociations();

// What giving one extension back will do, decided from the registry as it is now and changing
// nothing: the uninstall acts on it, and a preview tells it.
struct GiveBackStep {
    std::wstring extension;
    bool ours = false;  // the archiver's class is in place: it goes back to the record's owner
    ExtensionRecord record;  // the owner, and where it was read from (source null: no record)
    bool deletesClass = false;  // the default value goes: there was no key, or no class, before
    RegistryValue restoredClass;  // otherwise the default value written back, with its type
    bool keyGoes = false;  // the extension's key had none before and is left empty: it goes
    bool hasTemplate = false;  // the product's own type or ZIP: our New-menu entry is taken back
    TemplateRestorePlan templatePlan;
};

// The give-back of every extension of the 18 types, then of ".rev", in the uninstall's order.
// Only steps that change something are listed.
std::vector<GiveBackStep> PlanGiveBack();

// "<extension> back: <owner>, from <record>", as the run's log and a preview name a give-back.
std::wstring GiveBackText(const GiveBackStep& step);

// The recording pass alone: the previous owner of every extension the record takes that is not
// ours yet, and of ".rev". With a settings file in use, the file on disk holds them all when this
// returns, so that a run ended at any later point can be undone.
void RecordPreviousOwners(const IntegrationOptions& options);

// The classes "Korvid", "Korvid.ZIP" and "Korvid.REV" with their open command and icons (the rows
// of AssociationClassRows), and ".rev" pointed at "Korvid.REV" once its owner is recorded. Empty
// icon texts mean the archiver's own icons. False only when the first write is refused. The shell
// is told by the caller (NotifyAssociationsChanged).
bool RegisterAssociationClasses(const std::wstring& archiveIcon, const std::wstring& volumeIcon);

// Tells the shell that associations changed. Each notice has the shell read every association
// again (and may start helper processes), so a run sends one, after its last change to the classes
// root. waitForDelivery: return only once the shell has it (before the files it names go).
void NotifyAssociationsChanged(bool waitForDelivery);

// Gives ".rev" back to the owner it had before the first take-over, or removes the key when it had
// none (the uninstaller's counterpart of the ".rev" line of RegisterAssociationClasses).
void RestoreRevExtension();
