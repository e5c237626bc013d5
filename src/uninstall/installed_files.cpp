#include "uninstall/installed_files.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "fs/entry_moves.h"
#include "fs/file_ops.h"
#include "fs/link_removal.h"
#include "fs/path.h"
#include "fs/walk_ops.h"
#include "uninstall/install_list.h"
#include "util/number_text.h"
#include "util/run_log.h"
#include "util/text_compare.h"

namespace {

const int kParkingNumbers = 1000;
const uint32_t kAttributesToClear = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct PendingEntry {
    std::wstring fullPath;
    size_t depth = 0;  // components in the entry
    uint32_t attributes = 0;
};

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

bool IsLeftForLater(const std::wstring& fullPath, const std::wstring& toolName)
{
    std::wstring name = NamePart(fullPath);
    return CompareTextNoCase(name.c_str(), toolName.c_str()) == 0 ||
           CompareTextNoCase(name.c_str(), L"Uninstall.lst") == 0;
}

// True when the file was handed to the system for deletion at the next restart. When the system
// refuses (no rights to its list of such deletions, a file on a network share), a parked file takes
// its listed name again, so that it stays where the user and a later run look for it. where tells
// where the file is afterwards.
bool ParkForRestart(const std::wstring& fullPath, std::wstring& where)
{
    std::wstring parked = ParkingName(fullPath);
    const bool moved = MoveEntry(fullPath, parked);
    where = moved ? parked : fullPath;
    if (DeleteAtRestart(where)) return true;
    if (moved && MoveEntry(parked, fullPath)) where = fullPath;
    return false;
}

enum class Outcome { Removed, Gone, Folder, Stays };

// Where listed files stay that could be neither deleted nor handed to the restart, by their listed
// path: a later pass that deletes or schedules one takes it off again.
using FilesLeft = std::map<std::wstring, std::wstring>;

// Files are dealt with at once; folders are handed back, to go after the files of the same pass.
// A listed file is almost always there and deletable, so the delete comes first and the attributes
// are looked at only when it fails: one call for most entries.
Outcome RemoveFileEntry(PendingEntry& entry, bool& restartNeeded, FilesLeft& left)
{
    if (DeleteFileInWalk(entry.fullPath)) {
        left.erase(entry.fullPath);
        if (LogWanted()) LogLine(L"deleted " + entry.fullPath);
        return Outcome::Removed;
    }
    uint32_t attributes = GetAttributesInWalk(entry.fullPath);
    entry.attributes = attributes;
    if (attributes == kInvalidAttributes) return Outcome::Gone;
    if (IsFolderAttr(attributes)) return Outcome::Folder;
    if ((attributes & kAttributesToClear) != 0 && ClearAttributesInWalk(entry.fullPath) &&
        DeleteFileInWalk(entry.fullPath)) {
        left.erase(entry.fullPath);
        if (LogWanted()) LogLine(L"deleted " + entry.fullPath);
        return Outcome::Removed;
    }
    std::wstring where;
    if (ParkForRestart(entry.fullPath, where)) {
        // Only a deletion the system took counts: a refused one would promise a restart that
        // removes nothing.
        restartNeeded = true;
        left.erase(entry.fullPath);
        if (LogWanted()) LogLine(L"in use, parked as " + where + L" and deleted at the next restart: " + entry.fullPath);
    } else {
        left[entry.fullPath] = where;
        if (LogWanted()) LogLine(L"in use, and the system would not delete it at the restart: " + where);
    }
    // Parked under another name, it is gone from here; when the rename failed, the next pass tries
    // the listed name again.
    return PathExists(entry.fullPath) ? Outcome::Stays : Outcome::Gone;
}

bool RemoveFolderEntry(const PendingEntry& entry)
{
    // A listed folder that is a link goes as the link; what it leads to is not ours.
    if (IsReparseAttr(entry.attributes)) return DeleteLinkItself(entry.fullPath);
    if ((entry.attributes & kAttributesToClear) != 0) ClearAttributesInWalk(entry.fullPath);
    return RemoveEmptyFolderInWalk(entry.fullPath);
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

std::vector<std::wstring> EntriesToRemove(const std::vector<std::wstring>& entries, const std::wstring& installFolder)
{
    std::vector<std::wstring> accepted;
    LinkedFolders linkedFolders(installFolder);
    for (const std::wstring& entry : entries) {
        // A planted line must never reach outside the install folder.
        if (IsEntryInsideFolder(entry) && !linkedFolders.PassesThroughLink(entry))
            accepted.push_back(entry);
        else if (LogWanted())
            LogLine(L"list entry refused (outside the install folder or through a link): " + entry);
    }
    return accepted;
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
        pending.push_back({fullPath, ComponentCount(entry), 0});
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
        for (PendingEntry& entry : pending) {
            switch (RemoveFileEntry(entry, restartNeeded, left)) {
            case Outcome::Removed: ++removedInPass; break;
            case Outcome::Gone: break;
            case Outcome::Folder: folders.push_back(std::move(entry)); break;
            case Outcome::Stays: kept.push_back(std::move(entry)); break;
            }
        }
        // Deepest first, so that a folder whose subfolders are listed goes in the same pass.
        std::stable_sort(folders.begin(), folders.end(),
                         [](const PendingEntry& a, const PendingEntry& b) { return a.depth > b.depth; });
        for (PendingEntry& folder : folders) {
            if (RemoveFolderEntry(folder)) {
                ++removedInPass;
                if (LogWanted()) LogLine(L"deleted folder " + folder.fullPath);
            } else {
                kept.push_back(std::move(folder));
            }
        }
        pending.swap(kept);
    }
    if (LogWanted()) {
        for (const PendingEntry& entry : pending)
            if (left.find(entry.fullPath) == left.end()) LogLine(L"left: " + entry.fullPath);
    }
    if (filesLeft) {
        filesLeft->clear();
        for (const auto& file : left) filesLeft->push_back(file.second);
    }
    return restartNeeded;
}
