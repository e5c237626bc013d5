#pragma once
// The uninstall run, from the user's confirmation to the script that deletes what is left of the
// tool.

#include <functional>
#include <string>

// Asks for confirmation (unless silent), takes back the registrations, deletes the installed files
// named in Uninstall.lst and the language file, moves the tool out of the install folder, removes
// that folder and, last, the entry in the list of installed programs; a hidden script deletes the
// moved tool after the exit. releaseFolderLock gives up the install folder's part of the run lock,
// whose file would keep the folder. Returns the run's exit code: kExitDone; kExitRestartNeeded when
// files in use are deleted at the next restart; kExitDeclined when the user answered No; a list
// that cannot be read gives kExitListUnreadable before anything is removed; files that are left
// give kExitFailed, keeping the list, the tool and the entry. A run that finds the product gone
// (removed by a run it waited for) does nothing and gives kExitDone.
[[nodiscard]] int RunUninstall(const std::function<void()>& releaseFolderLock);

// Gives up this process's hold on the install folder (as its current folder) and removes the folder
// when it is empty: what a run that waited finds left of a product that the run it waited for
// removed, when this run's hold kept the folder then.
void RemoveEmptyInstallFolder(const std::wstring& folder);
