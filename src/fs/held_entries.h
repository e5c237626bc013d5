#pragma once
// Deletion through handles. Every entry is opened relative to the handle of the folder that holds
// it, a link is opened as the link itself and never entered, and what is deleted is the entry whose
// handle is held, by the disposition of that handle. No path is resolved twice: a folder emptied and
// turned into a mount point or link after it was looked at cannot send a deletion elsewhere.
//
// Results are Win32 error codes (ERROR_SUCCESS when done).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/unique_resource.h"

// The result when a link stands where a real file or folder is needed: nothing is done through it.
const DWORD kLinkRefused = ERROR_CANT_ACCESS_FILE;

// An entry held open for deletion: a file, a folder or a link.
struct HeldEntry {
    UniqueFileHandle handle;
    uint32_t attributes = 0;
    // The handle itself shows a reparse point: a link opened as the link, which may be deleted as one.
    bool reparsePoint = false;
    // The system opened another entry than the one named (a link it followed although asked not to,
    // as Wine does): it is never entered and never deleted.
    bool openedElsewhere = false;
    // Why the entry could be held for its attributes only (another program holds it without
    // letting it be deleted, say); ERROR_SUCCESS when it is held for deletion.
    DWORD deleteRefused = ERROR_SUCCESS;
    // The entry as the system names it on its volume ("\folder\name").
    std::wstring volumeName;
    // The folder's name as the object manager gives it, asked for once when the first file is held
    // in it by HeldFolders (empty until then).
    mutable std::wstring objectName;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsLink() const { return reparsePoint || openedElsewhere; }
    bool IsRealFolder() const { return IsFolder() && !IsLink(); }
};

// The folder a full path names, as the path reaches it, held as the start of a walk: the caller
// vouches for every folder on the way (the install folder, the temporary folder). Fails with
// ERROR_DIRECTORY for anything but a folder.
DWORD HoldFolderByPath(const std::wstring& path, HeldEntry& out);

// The entry a full or relative path names, held through the folder that holds it (held in folder,
// by its path as HoldFolderByPath does). The path's last component is held as HoldEntryIn does.
DWORD HoldAtPath(const std::wstring& path, HeldEntry& folder, HeldEntry& entry);

// The entry of the held folder with that name (one component, no separator; never "." or "..").
// A link is held as the link.
DWORD HoldEntryIn(const HeldEntry& folder, const std::wstring& name, HeldEntry& out);

// The entry that a path relative to a held folder names ("a\b\c.txt"), reached one component at a
// time through handles. Every folder on the way must be a real folder: a link there gives
// kLinkRefused and nothing is held. The folder holding the entry is held in parent,
// unless that is the base itself (then parent stays empty).
struct HeldBelow {
    HeldEntry parent;
    // The folder holding the entry when a HeldFolders holds it (parent then stays empty).
    const HeldEntry* sharedParent = nullptr;
    HeldEntry entry;
    std::wstring name;  // the entry's last component
    const HeldEntry& Folder(const HeldEntry& base) const
    {
        return parent.handle ? parent : sharedParent ? *sharedParent : base;
    }
};
DWORD HoldBelow(const HeldEntry& base, const std::wstring& relative, HeldBelow& out);

// Folders below a held base, each held once for all the entries reached through it: a list names
// many files in each folder, and reaching every one of them anew, one component at a time, would
// cost an open and two queries per level per file. Every folder held is a real folder, as HoldBelow
// demands. Held folders keep folders from going: Clear before deleting any.
class HeldFolders {
public:
    explicit HeldFolders(const HeldEntry& base) : base_(base) {}
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    // As HoldBelow, with the folders on the way held from earlier calls where they were. An entry
    // that opens as a file is held for its deletion with the fewest calls: its attributes are not
    // asked for (the deletion clears a read-only one when it is refused for it), and a file that is
    // itself a link, opened as the link, is held as a file: deleting it deletes the link, never what
    // it leads to. A folder, or an entry that cannot be opened for deletion, is held as HoldEntryIn
    // holds it.
    DWORD HoldBelow(const std::wstring& relative, HeldBelow& out);
    void Clear();

private:
    // The folder at the relative path (components joined by one backslash, "" for the base).
    DWORD Folder(const std::vector<std::wstring>& components, size_t count, const HeldEntry*& out);

    const HeldEntry& base_;
    std::unordered_map<std::wstring, std::unique_ptr<HeldEntry>> folders_;
};

// The names in a held real folder, "." and ".." left out.
DWORD ReadFolderNames(const HeldEntry& folder, std::vector<std::wstring>& names);

// Deletes a held file or empty folder, whatever its attributes (read-only, hidden and system are
// cleared through the handle first), or, with Attributes::Keep, only when they allow it. Refused
// for a link (kLinkRefused). The entry goes when the handle closes, which this does on success.
enum class Attributes { Clear, Keep };
DWORD DeleteHeld(HeldEntry& entry, Attributes attributes = Attributes::Clear);

// Deletes a held link as the link. Refused unless the handle itself is the reparse point: what a
// link leads to is never deleted.
DWORD DeleteHeldLink(HeldEntry& entry);

// Empties a held real folder depth first and deletes it; every folder emptied on the way goes too,
// and every link met goes as the link (where the system can remove one). What could not be deleted
// stays, with the folders that hold it. True when the folder is gone.
bool DeleteHeldTree(HeldEntry& folder);

// Renames a held entry within the held folder that holds it; an existing entry is never replaced.
DWORD RenameHeld(HeldEntry& entry, const HeldEntry& folder, const std::wstring& newName);

// Called, when set, after a folder's names were read and before any of them is deleted; also after
// a list of entries to delete was checked and before the deletion. Null unless a test sets it: the
// moment at which a folder can be swapped for a link cannot be reached otherwise.
std::function<void()>& EntriesReadHook();
