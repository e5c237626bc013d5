#pragma once
// The uninstall run, from the user's confirmation to the script that deletes the tool.

// Asks for confirmation (unless silent), takes back the registrations, deletes the installed files
// named in Uninstall.lst and starts the self-deleting script. A list that cannot be read ends the
// run with kExitListUnreadable before anything is removed; a list that is gone ends it with
// kExitFailed after the registrations and the script.
void RunUninstall();
