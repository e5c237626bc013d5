#pragma once
// Deletion of the installed files and folders named by the list.

#include <string>
#include <vector>

// Why a list entry is not acted on.
enum class EntryRefusal {
    None,
    OutsideFolder,  // absolute, leaving the folder, a drive or stream name
    ThroughLink,    // a folder on its way is a junction or symbolic link
};

struct JudgedEntry {
    std::wstring entry;  // as listed, relative to the install folder
    EntryRefusal refusal = EntryRefusal::None;
};

// Every entry of the list with the verdict on it, in list order; nothing is logged.
std::vector<JudgedEntry> JudgeEntries(const std::vector<std::wstring>& entries, const std::wstring& installFolder);

// The entries that may be deleted: those inside the install folder (which ends in a backslash)
// that pass through no linked folder on their way, in list order. Each refused entry is logged.
std::vector<std::wstring> EntriesToRemove(const std::vector<std::wstring>& entries, const std::wstring& installFolder);

// The accepted entries of JudgeEntries, as EntriesToRemove gives them.
std::vector<std::wstring> AcceptedEntries(const std::vector<JudgedEntry>& judged);

// Whether the entry is the running tool's file or the list (by name, in any folder): those are not
// deleted with the listed files but once the passes are over.
bool IsLeftForLater(const std::wstring& fullPath, const std::wstring& toolName);

// Deletes every entry of EntriesToRemove, in passes until one deletes nothing, so that a folder
// listed before its contents goes once it is empty. Each entry is reached from the install folder's
// handle one component at a time and deleted through its own handle, whatever its attributes: a
// folder on the way that is (or became) a link refuses the entry, and a listed link goes as the
// link. The tool's own file and "Uninstall.lst" are left for later. A file that cannot be deleted
// is renamed to "<name>.<N>.tmp" (the first free N) and handed to the system for deletion at the
// next restart, once; the result tells whether the system took at least one. A file the system would not take keeps (or gets back) its listed name and is
// named in filesLeft, where it stays; filesLeft is empty when every file went or was taken.
// The log has one line for each outcome (a file handed to the restart has the cause before it, with
// the programs that hold it where the system can tell), and each is counted for the run's summary.
bool RemoveInstalledFiles(const std::vector<std::wstring>& entries, const std::wstring& installFolder,
                          const std::wstring& toolPath, std::vector<std::wstring>* filesLeft = nullptr);

// "<path>.<N>.tmp" for the first N from 0 to 999 under which nothing exists; N = 999 when all do.
std::wstring ParkingName(const std::wstring& path);
