#pragma once
// The uninstall run, from the user's confirmation to the script that deletes what is left of the
// tool.

#include <functional>
#include <string>
#include <vector>

#include "uninstall/installed_files.h"

class DiskFile;

// Where the run finds the product: the tool's own file, the install folder (with and without its
// trailing backslash) and the list of installed files in it. folder is empty when the tool's path
// names no folder.
struct InstallPlaces {
    std::wstring toolPath;
    std::wstring folder;  // with the trailing backslash
    std::wstring folderPath;  // without it
    std::wstring listPath;
};
InstallPlaces FindInstallPlaces();

// Read: entries to act on. Missing: no list (an interrupted run deleted it, or another run is at
// work). Unopened: there but not readable. NoEntry: text of which no entry may be removed.
enum class ListState { Read, Missing, Unopened, NoEntry };

// Opens and reads the list, keeping it open in list (so that it stays while the run works), and
// gives the entries that may be removed. judged: when given, every entry with its verdict, and
// refused entries are not logged.
ListState ReadInstallList(DiskFile& list, const std::wstring& listPath, const std::wstring& installFolder,
                          std::vector<std::wstring>& entries, std::vector<JudgedEntry>* judged = nullptr);

// Whether the install folder holds entries other than those the run itself deals with: the tool,
// its language file, the list and the run lock's file. Asked when the list is gone.
bool FolderHoldsMore(const std::wstring& installFolder, const std::wstring& toolName);

// Whether the name is one of those entries of the run's own.
bool IsRunsOwnEntry(const std::wstring& name, const std::wstring& toolName);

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
