#include "uninstall/installed_files.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "fs/entry_moves.h"
#include "fs/file_ops.h"
#include "fs/held_entries.h"
#include "fs/holding_programs.h"
#include "fs/install_list.h"
#include "fs/path.h"
#include "fs/walk_ops.h"
#include "util/number_text.h"
#include "util/run_log.h"
#include "util/run_summary.h"
#include "util/text_compare.h"

namespace {

const int kParkingNumbers = 1000;

struct PendingEntry {
    std::wstring entry;     // as listed, relative to the install folder
    std::wstring fullPath;  // for the log, the parking name and the restart
    size_t depth = 0;       // components in the entry
    bool folder = false;    // found to be a folder or a link
    DWORD error = ERROR_SUCCESS;  // why it is still there, where known
};

void SortDeepestFirst(std::vector<PendingEntry>& entries)
{
    size_t deepest = 0;
    for (const PendingEntry& entry : entries) deepest = entry.depth > deepest ? entry.depth : deepest;
    // starts[k]: where the entries of depth deepest - k begin.
    std::vector<size_t> starts(deepest + 2, 0);
    for (const PendingEntry& entry : entries) ++starts[deepest - entry.depth + 1];
    for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    std::vector<PendingEntry> ordered(entries.size());
    for (PendingEntry& entry : entries) ordered[starts[deepest - entry.depth]++] = std::move(entry);
    entries.swap(ordered);
}

size_t ComponentCount(const std::wstring& entry)
{
    size_t count = 0;
    bool inComponent = false;
    for (wchar_t c : entry) {
        bool separator = IsSeparator(c);
        if (!separator && !inComponent) ++count;
        inComponent = !separator;
    }
    return count;
}

// A folder below the install folder that is a junction or a symbolic link leads elsewhere: nothing
// is deleted through one. Each folder is asked once.
class LinkedFolders {
public:
    explicit LinkedFolders(const std::wstring& installFolder) : installFolder_(installFolder) {}

    bool PassesThroughLink(const std::wstring& entry)
    {
        for (const std::wstring& folder : FoldersPassedThrough(entry)) {
            auto known = isLink_.find(folder);
            if (known == isLink_.end()) {
                uint32_t attributes = GetAttributesInWalk(installFolder_ + folder);
                bool link = attributes != kInvalidAttributes && IsReparseAttr(attributes);
                known = isLink_.emplace(folder, link).first;
            }
            if (known->second) return true;
        }
        return false;
    }

private:
    std::wstring installFolder_;
    std::unordered_map<std::wstring, bool> isLink_;
};

// " (held by ...)" for a file in use, where the system can tell; asked only for the log.
std::wstring HoldersText(const std::wstring& path, DWORD error)
{
    if (!LogWanted() || (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION &&
                         error != ERROR_ACCESS_DENIED))
        return std::wstring();
    const std::wstring programs = ProgramsHoldingFile(path);
    return programs.empty() ? std::wstring() : L" (held by " + programs + L")";
}

// True when the file was handed to the system for deletion at the next restart. It is renamed
// through its own handle, within the folder that holds it, so that the rename cannot be sent
// elsewhere either. When the system refuses (no rights to its list of such deletions, a file on a
// network share), a parked file takes its listed name again, so that it stays where the user and a
// later run look for it. where tells where the file is afterwards.
bool ParkForRestart(const PendingEntry& pending, HeldBelow& held, const HeldEntry& install, std::wstring& where)
{
    const std::wstring parked = ParkingName(pending.fullPath);
    const HeldEntry& folder = held.Folder(install);
    const bool moved = RenameHeld(held.entry, folder, NamePart(parked)) == ERROR_SUCCESS;
    where = moved ? parked : pending.fullPath;
    if (DeleteAtRestart(where)) return true;
    if (moved && RenameHeld(held.entry, folder, held.name) == ERROR_SUCCESS) where = pending.fullPath;
    return false;
}

// Removed: deleted now. Gone: not there (any more), or refused for good. Folder: a folder or a
// link, to go after the files of the same pass. Handed: waits for the restart, and is done with:
// handing it over again would list it twice. Stays: to be tried again in a later pass.
enum class Outcome { Removed, Gone, Folder, Handed, Stays };

// A listed file that could be neither deleted nor handed to the restart: where it is, and why.
struct LeftFile {
    std::wstring where;
    DWORD error = ERROR_SUCCESS;
    std::wstring holders;
};
// Such files by their listed path: a later pass that deletes or schedules one takes it off again.
// They are told once, when the passes are over.
using FilesLeft = std::map<std::wstring, LeftFile>;

// The entry, reached from the install folder one component at a time through handles; a link on
// the way refuses it for good, whatever the list says. False when it cannot be held, with what that
// means for the entry in notHeld.
bool HoldListed(PendingEntry& pending, const HeldEntry& install, HeldFolders* folders, HeldBelow& held,
                Outcome& notHeld)
{
    const DWORD error = folders ? folders->HoldBelow(pending.entry, held) : HoldBelow(install, pending.entry, held);
    if (error == ERROR_SUCCESS) return true;
    pending.error = error;
    notHeld = Outcome::Stays;
    if (error == kLinkRefused) {
        if (LogWanted()) LogLine(L"list entry refused (it passes through a link): " + pending.fullPath);
        notHeld = Outcome::Gone;
    }
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) notHeld = Outcome::Gone;
    return false;
}

// Files are dealt with at once, whatever their attributes; folders are handed back, to go after
// the files of the same pass.
Outcome RemoveFileEntry(PendingEntry& pending, const HeldEntry& install, HeldFolders& folders, bool& restartNeeded,
                        FilesLeft& left)
{
    HeldBelow held;
    Outcome notHeld = Outcome::Stays;
    if (!HoldListed(pending, install, &folders, held, notHeld)) return notHeld;
    if (held.entry.IsFolder() || held.entry.IsLink()) {
        pending.folder = true;
        return Outcome::Folder;
    }
    const DWORD refused = DeleteHeld(held.entry);
    if (refused == ERROR_SUCCESS) {
        left.erase(pending.fullPath);
        CountInSummary(SummaryItem::FileDeleted);
        if (LogWanted()) LogLine(L"deleted " + pending.fullPath);
        return Outcome::Removed;
    }
    pending.error = refused;
    // Asked while the file still has its listed name and is still held.
    const std::wstring holders = HoldersText(pending.fullPath, refused);
    std::wstring where;
    if (ParkForRestart(pending, held, install, where)) {
        // Only a deletion the system took counts: a refused one would promise a restart that
        // removes nothing.
        restartNeeded = true;
        left.erase(pending.fullPath);
        CountInSummary(SummaryItem::FileParked);
        if (LogWanted()) {
            LogFailure(L"cannot delete " + pending.fullPath + L" now" + holders, refused);
            LogLine(L"deleted at the next restart: " + pending.fullPath +
                    (where == pending.fullPath ? std::wstring() : L" (renamed to " + NamePart(where) + L")"));
        }
        return Outcome::Handed;
    }
    left[pending.fullPath] = LeftFile{where, refused, holders};
    // Parked under another name, it is gone from here; under its listed name, the next pass tries
    // it again.
    return where == pending.fullPath ? Outcome::Stays : Outcome::Gone;
}

DWORD RemoveFolderEntry(PendingEntry& pending, const HeldEntry& install)
{
    HeldBelow held;
    Outcome notHeld = Outcome::Stays;
    if (!HoldListed(pending, install, nullptr, held, notHeld)) return pending.error;
    // A listed folder that is a link goes as the link; what it leads to is not ours.
    if (held.entry.IsLink()) return DeleteHeldLink(held.entry);
    if (!held.entry.IsFolder()) return ERROR_DIRECTORY;
    return DeleteHeld(held.entry);
}

}  // namespace

std::wstring ParkingName(const std::wstring& path)
{
    std::wstring candidate;
    for (int n = 0; n < kParkingNumbers; ++n) {
        candidate = path + L"." + NumberText(static_cast<uint64_t>(n)) + L".tmp";
        if (!PathExists(candidate)) break;
    }
    return candidate;
}

bool IsLeftForLater(const std::wstring& fullPath, const std::wstring& toolName)
{
    std::wstring name = NamePart(fullPath);
    return CompareTextNoCase(name.c_str(), toolName.c_str()) == 0 ||
           CompareTextNoCase(name.c_str(), kInstallListName) == 0;
}

std::vector<JudgedEntry> JudgeEntries(const std::vector<std::wstring>& entries, const std::wstring& installFolder)
{
    std::vector<JudgedEntry> judged;
    judged.reserve(entries.size());
    LinkedFolders linkedFolders(installFolder);
    for (const std::wstring& entry : entries) {
        // A planted line must never reach outside the install folder.
        EntryRefusal refusal = EntryRefusal::None;
        if (!IsEntryInsideFolder(entry))
            refusal = EntryRefusal::OutsideFolder;
        else if (linkedFolders.PassesThroughLink(entry))
            refusal = EntryRefusal::ThroughLink;
        judged.push_back({entry, refusal});
    }
    return judged;
}

std::vector<std::wstring> AcceptedEntries(const std::vector<JudgedEntry>& judged)
{
    std::vector<std::wstring> accepted;
    for (const JudgedEntry& entry : judged)
        if (entry.refusal == EntryRefusal::None) accepted.push_back(entry.entry);
    return accepted;
}

std::vector<std::wstring> EntriesToRemove(const std::vector<std::wstring>& entries, const std::wstring& installFolder)
{
    const std::vector<JudgedEntry> judged = JudgeEntries(entries, installFolder);
    if (LogWanted()) {
        for (const JudgedEntry& entry : judged)
            if (entry.refusal != EntryRefusal::None)
                LogLine(L"list entry refused (outside the install folder or through a link): " + entry.entry);
    }
    return AcceptedEntries(judged);
}

bool RemoveInstalledFiles(const std::vector<std::wstring>& entries, const std::wstring& installFolder,
                          const std::wstring& toolPath, std::vector<std::wstring>* filesLeft)
{
    const std::wstring toolName = NamePart(toolPath);
    std::vector<PendingEntry> pending;
    pending.reserve(entries.size());
    for (const std::wstring& entry : EntriesToRemove(entries, installFolder)) {
        // The running tool and the open list are the script's to delete, never tried here.
        const std::wstring fullPath = installFolder + entry;
        if (IsLeftForLater(fullPath, toolName)) continue;
        pending.push_back({entry, fullPath, ComponentCount(entry)});
    }
    if (filesLeft) filesLeft->clear();
    if (EntriesReadHook()) EntriesReadHook()();

    // Every entry is reached from this handle: what the checks above saw by path decides nothing.
    HeldEntry install;
    std::wstring installPath = installFolder;
    while (installPath.size() > 1 && IsSeparator(installPath.back()) && installPath[installPath.size() - 2] != L':')
        installPath.pop_back();
    if (!pending.empty() && HoldFolderByPath(installPath, install) != ERROR_SUCCESS) {
        // Nothing can be deleted: every entry stays, and the list and the tool with them.
        if (LogWanted()) LogLine(L"the install folder cannot be opened: " + installFolder);
        if (filesLeft)
            for (const PendingEntry& entry : pending) filesLeft->push_back(entry.fullPath);
        return false;
    }

    bool restartNeeded = false;
    FilesLeft left;
    std::vector<PendingEntry> folders;
    std::vector<PendingEntry> kept;
    size_t removedInPass = 1;
    // Every pass visits only what is still there: an entry once gone stays gone, and costs nothing
    // in later passes.
    while (removedInPass > 0 && !pending.empty()) {
        removedInPass = 0;
        folders.clear();
        kept.clear();
        HeldFolders heldFolders(install);
        for (PendingEntry& entry : pending) {
            switch (RemoveFileEntry(entry, install, heldFolders, restartNeeded, left)) {
            case Outcome::Removed: ++removedInPass; break;
            case Outcome::Gone:
            case Outcome::Handed: break;
            case Outcome::Folder: folders.push_back(std::move(entry)); break;
            case Outcome::Stays: kept.push_back(std::move(entry)); break;
            }
        }
        // A folder held open would not go.
        heldFolders.Clear();
        // Deepest first, so that a folder whose subfolders are listed goes in the same pass; folders
        // of one depth keep the list's order. A counting sort by depth: linear, and much smaller than
        // the library's stable sort.
        SortDeepestFirst(folders);
        for (PendingEntry& folder : folders) {
            const DWORD error = RemoveFolderEntry(folder, install);
            if (error == ERROR_SUCCESS) {
                ++removedInPass;
                if (LogWanted()) LogLine(L"deleted folder " + folder.fullPath);
            } else {
                folder.error = error;
                kept.push_back(std::move(folder));
            }
        }
        pending.swap(kept);
    }
    // One line for each entry that stays, with its cause: a file in use that the restart would not
    // take either, or an entry that could not be reached or deleted.
    for (const auto& file : left) {
        CountInSummary(SummaryItem::FileLeft);
        LogFailure(L"left: " + file.second.where + file.second.holders +
                       L" (in use, and the system would not delete it at the restart)",
                   file.second.error);
    }
    for (const PendingEntry& entry : pending) {
        if (left.find(entry.fullPath) != left.end()) continue;
        if (!entry.folder) CountInSummary(SummaryItem::FileLeft);
        if (entry.error != ERROR_SUCCESS)
            LogFailure(L"left: " + entry.fullPath, entry.error);
        else
            LogLine(L"left: " + entry.fullPath);
    }
    if (filesLeft) {
        for (const auto& file : left) filesLeft->push_back(file.second.where);
    }
    return restartNeeded;
}
