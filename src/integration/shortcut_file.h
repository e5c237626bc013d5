#pragma once
// Shell shortcut files (.lnk). Needs COM initialised on the calling thread.

#include <string>

// Creates the shortcut, or updates an existing one, which keeps the properties not set here (its
// hot key and show command). Empty description, arguments or working folder are left unset; an
// empty icon path clears the icon. True when the file was saved.
// The new link is written whole under PendingShortcutPath and then moved over the shortcut, so
// that a run ended at any point leaves the old shortcut or the new one, never a part of one; what
// it can leave is the pending file, which the removal of shortcuts looks for as well.
bool WriteShortcutFile(const std::wstring& target, const std::wstring& shortcutFile, const std::wstring& workingFolder,
                       const std::wstring& description, const std::wstring& iconPath, const std::wstring& arguments);

// The name a shortcut is written under before it replaces the shortcut: its own name and ".tmp".
std::wstring PendingShortcutPath(const std::wstring& shortcutFile);

// What lies at a shortcut's path.
enum class ShortcutState {
    Missing,
    Broken,  // an empty file, or a file the shell's link object cannot read: a write that was cut short
    Link,    // a shortcut; its target is the stored file path, empty when it names no file
    Other,   // a folder, a link of the file system, or a file that cannot be read now: left alone
};
ShortcutState InspectShortcut(const std::wstring& shortcutFile, std::wstring& target);

// Whether the shortcut, whose stored target InspectShortcut read, leads to the file at path. The
// stored target may not say so in full: the link object may read a target under a folder whose name
// the ANSI code page cannot hold back in a best-fit form ("Apps!Ωmega" as "Apps!Omega"). The link's
// item list keeps the names whole, so it is asked as well; failing that, the best-fit form of the
// path counts only while nothing lies at that form's place, so that a shortcut to another program
// there is never taken for one to path.
bool ShortcutLeadsTo(const std::wstring& shortcutFile, const std::wstring& storedTarget, const std::wstring& path);
