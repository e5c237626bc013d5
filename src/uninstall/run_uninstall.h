#pragma once
// The uninstall run, from the user's confirmation to the script that deletes the tool.

// Asks for confirmation (unless silent), takes back the registrations, deletes the installed files
// named in Uninstall.lst and starts the self-deleting script. Never changes the exit code.
void RunUninstall();
