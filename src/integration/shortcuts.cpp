#include "integration/shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cwchar>
#include <vector>

#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/path.h"
#include "integration/shell_folders.h"
#include "integration/shortcut_file.h"
#include "integration/shortcut_names.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/settings_store.h"
#include "util/os_version.h"
#include "util/run_log.h"
#include "util/text_compare.h"

namespace {

const wchar_t kLinkName[] = L"Korvid.lnk";
const wchar_t kArchiverName[] = L"Korvid.exe";
const wchar_t kGroupName[] = L"Korvid";
const wchar_t kLinkExtension[] = L".lnk";
const wchar_t kPendingLinkExtension[] = L".lnk.tmp";
const uint32_t kFirstCommonStartMenuVersion = 0x600;

// A program-group entry: its name and target in the program's folder come from messages, or, where
// the id is 0, are the archiver's own name and the fixed file name.
struct GroupEntry {
    uint32_t nameId;
    uint32_t targetNameId;
    const wchar_t* target;
    bool withIcon;
};

const GroupEntry kGroupEntries[] = {
    {0, 0, kArchiverName, true},
    {IDS_KORVIDHELP, 0, L"Korvid.chm", false},
    {IDS_KBXHELP, 0, L"Kbx.txt", false},
    {IDS_WHATSNEW, IDS_WHATSNEWNAME, nullptr, false},
};

struct ShortcutTexts {
    std::wstring archiver;
    std::wstring programFolder;  // working folder of the shortcuts every user sees
    std::wstring desktopFolder;  // working folder of the user's own menu shortcuts; empty when unknown
    std::wstring description;
    std::wstring icon;
    // Set while a run only tells what the removal would take: the files and folders it would delete
    // are put here instead.
    std::vector<std::wstring>* toldRemovals = nullptr;
};

bool SameFile(const std::wstring& left, const std::wstring& right)
{
    return CompareTextNoCase(left.c_str(), right.c_str()) == 0;
}

bool EndsWith(const std::wstring& name, const wchar_t* ending)
{
    const size_t length = wcslen(ending);
    return name.size() > length && CompareTextNoCase(name.c_str() + name.size() - length, ending) == 0;
}

// Whether the file at one of the fixed places of "Korvid.lnk" may be written: there is none, ours
// was cut short, or it leads to an archiver (this one or an earlier copy elsewhere). A shortcut of
// that name to another program is the user's.
bool MayWriteOver(const std::wstring& link)
{
    std::wstring target;
    switch (InspectShortcut(link, target)) {
    case ShortcutState::Missing:
    case ShortcutState::Broken:
        return true;
    case ShortcutState::Link:
        return SameFile(NamePart(target), kArchiverName);
    default:
        return false;
    }
}

// Ours to delete at a place of "Korvid.lnk": a shortcut to this archiver, or a file of our name
// that a run ended while writing (empty, or no shortcut at all). Another copy's shortcut stays.
bool IsOurs(const std::wstring& file, const std::wstring& archiver)
{
    std::wstring target;
    switch (InspectShortcut(file, target)) {
    case ShortcutState::Broken:
        return true;
    case ShortcutState::Link:
        return ShortcutLeadsTo(file, target, archiver);
    default:
        return false;
    }
}

// The shortcut goes; a failure is told with its cause and leaves the file where it is.
void DeleteShortcut(const std::wstring& file, const ShortcutTexts& texts)
{
    if (texts.toldRemovals) {
        texts.toldRemovals->push_back(file);
        return;
    }
    const FileResult deleted = DeleteFileEntry(file);
    if (deleted)
        LogLine(L"removed the shortcut " + file);
    else
        LogFailure(L"could not remove the shortcut " + file, deleted.error());
}

void DeleteOurShortcut(const std::wstring& link, const ShortcutTexts& texts)
{
    for (const std::wstring& file : {link, PendingShortcutPath(link)}) {
        if (IsOurs(file, texts.archiver)) DeleteShortcut(file, texts);
    }
}

bool WriteLoggedShortcut(const std::wstring& target, const std::wstring& link, const std::wstring& workingFolder,
                         const std::wstring& description, const std::wstring& icon)
{
    const bool written = WriteShortcutFile(target, link, workingFolder, description, icon, std::wstring());
    if (LogWanted()) LogLine((written ? L"wrote the shortcut " : L"could not write the shortcut ") + link);
    return written;
}

void WriteArchiverShortcut(const std::wstring& link, const std::wstring& workingFolder, const ShortcutTexts& texts)
{
    if (MayWriteOver(link))
        WriteLoggedShortcut(texts.archiver, link, workingFolder, texts.description, texts.icon);
    else if (LogWanted())
        LogLine(L"left the shortcut of another program in place: " + link);
}

// A per-user shortcut of an earlier version is kept up to date where it is rather than doubled on
// the all-users desktop; another program's shortcut of that name there keeps the place: ours would
// show beside it under the same name.
void WriteDesktopShortcut(bool haveUserDesktop, const ShortcutTexts& texts)
{
    if (haveUserDesktop) {
        const std::wstring userLink = JoinPath(texts.desktopFolder, kLinkName);
        std::wstring target;
        if (InspectShortcut(userLink, target) != ShortcutState::Missing) {
            WriteArchiverShortcut(userLink, std::wstring(), texts);
            return;
        }
    }
    std::wstring commonDesktop;
    if (GetShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY, commonDesktop))
        WriteArchiverShortcut(JoinPath(commonDesktop, kLinkName), std::wstring(), texts);
}

// One group entry as this run names it.
struct GroupShortcut {
    std::wstring name;    // file name in the group, with the extension; empty when the entry has none
    std::wstring target;  // full path in the program's folder; empty when the entry has none
    bool withIcon;
};

// Names come from the language file: whatever they hold, each stays one file name in the group.
std::vector<GroupShortcut> CurrentGroupShortcuts()
{
    std::vector<GroupShortcut> shortcuts;
    for (const GroupEntry& entry : kGroupEntries) {
        GroupShortcut shortcut;
        const std::wstring targetName =
            HarmlessFileName(entry.targetNameId ? GetMessageText(entry.targetNameId) : entry.target);
        if (!targetName.empty()) shortcut.target = ExecutableSiblingPath(targetName);
        std::wstring name = HarmlessFileName(entry.nameId ? GetMessageText(entry.nameId) : kGroupName);
        if (name.empty()) name = targetName;
        if (!name.empty() && !shortcut.target.empty()) shortcut.name = name + kLinkExtension;
        shortcut.withIcon = entry.withIcon;
        shortcuts.push_back(shortcut);
    }
    return shortcuts;
}

bool IsOurTarget(const std::wstring& link, const std::wstring& target, const std::vector<GroupShortcut>& shortcuts)
{
    for (const GroupShortcut& shortcut : shortcuts) {
        if (!shortcut.target.empty() && ShortcutLeadsTo(link, target, shortcut.target)) return true;
    }
    return false;
}

// Whether a file in the group is one of our shortcuts that this run does not rewrite. Ours are the
// current names and, because the names follow the language, which may have changed since setup,
// any shortcut to one of our targets, an empty shortcut (a write cut short by an earlier version)
// and the pending file of a write that a run did not finish. Everything else in the group is the
// user's.
bool IsStaleShortcut(const FoundEntry& entry, const std::vector<GroupShortcut>& shortcuts, bool groupWanted)
{
    const std::wstring name = NamePart(entry.name);
    const bool pending = EndsWith(name, kPendingLinkExtension);
    if (!pending && !EndsWith(name, kLinkExtension)) return false;
    if (!pending) {
        for (const GroupShortcut& shortcut : shortcuts) {
            if (!shortcut.name.empty() && SameFile(name, shortcut.name))
                return !groupWanted || !PathExists(shortcut.target);
        }
    }
    std::wstring stored;
    switch (InspectShortcut(entry.name, stored)) {
    case ShortcutState::Broken:
        return pending || entry.size == 0;
    case ShortcutState::Link:
        return IsOurTarget(entry.name, stored, shortcuts);
    default:
        return false;
    }
}

// True when the group is in place: wanted, its folder there and every shortcut of it written.
bool ApplyProgramGroup(const std::wstring& programsFolder, bool wanted, const std::wstring& workingFolder,
                       const ShortcutTexts& texts)
{
    const std::wstring group = JoinPath(programsFolder, kGroupName);
    uint32_t attributes = GetAttributes(group);
    // A junction or link in the group's place leads somewhere that is not ours.
    if (attributes != kInvalidAttributes && (!IsFolderAttr(attributes) || IsReparseAttr(attributes))) return false;

    const std::vector<GroupShortcut> shortcuts = CurrentGroupShortcuts();
    if (attributes != kInvalidAttributes) {
        // The user's own files and folders in the group stay; current shortcuts are rewritten in
        // place below, which keeps their hot keys.
        FolderScan scan;
        scan.SetPattern(JoinPath(group, L"*"));
        FoundEntry entry;
        bool allGo = true;
        while (scan.Next(entry)) {
            const bool stale = !entry.isFolder && !entry.isReparsePoint && IsStaleShortcut(entry, shortcuts, wanted);
            if (stale) DeleteShortcut(entry.name, texts);
            allGo = allGo && stale;
        }
        if (texts.toldRemovals) {
            if (!wanted && allGo && !entry.error) texts.toldRemovals->push_back(group + L"\\");
            return false;
        }
    }
    if (!wanted) {
        // Fails, and keeps the folder, while anything of the user's is left in it.
        if (attributes != kInvalidAttributes) {
            const FileResult removed = RemoveEmptyFolder(group);
            if (removed)
                LogLine(L"removed the folder " + group);
            else
                LogFailure(L"kept the folder " + group, removed.error());
        }
        return false;
    }
    if (attributes == kInvalidAttributes) {
        // A failure shows below: the folder is looked at again before anything is written into it.
        if (CreateFolder(group) == CreateFolderResult::Created)
            LogLine(L"made the folder " + group);
        else
            LogFailure(L"could not make the folder " + group, GetLastError());
    }
    attributes = GetAttributes(group);
    bool inPlace = attributes != kInvalidAttributes && IsFolderAttr(attributes) && !IsReparseAttr(attributes);
    for (const GroupShortcut& shortcut : shortcuts) {
        if (shortcut.name.empty() || !PathExists(shortcut.target)) continue;
        if (!WriteLoggedShortcut(shortcut.target, JoinPath(group, shortcut.name), workingFolder, texts.description,
                                 shortcut.withIcon ? texts.icon : std::wstring())) {
            inPlace = false;
        }
    }
    return inPlace;
}

}  // namespace

namespace {

void ApplyShortcutsTelling(const IntegrationOptions& options, const std::wstring& iconPath,
                           std::vector<std::wstring>* toldRemovals)
{
    if (!GetSettingsStore().IntegrationAllowed()) return;

    ShortcutTexts texts;
    texts.toldRemovals = toldRemovals;
    texts.archiver = ExecutableSiblingPath(kArchiverName);
    texts.programFolder = texts.archiver;
    FolderOf(texts.programFolder);
    texts.description = GetMessageText(IDS_KORVIDDESC);
    texts.icon = iconPath;
    const uint32_t version = GetOsVersionWord();

    const bool haveUserDesktop = GetDesktopFolderPath(texts.desktopFolder);
    if (!haveUserDesktop) {
        if (version < kFirstCommonStartMenuVersion) return;
        texts.desktopFolder.clear();
    }

    // A folder the shell cannot name is skipped: a path built from the fallback text would create
    // (or delete) entries below the current folder.
    if (options.linkDesktop) {
        WriteDesktopShortcut(haveUserDesktop, texts);
    } else {
        // Ours is on the all-users desktop when the user keeps a shortcut of that name of their own.
        if (haveUserDesktop) DeleteOurShortcut(JoinPath(texts.desktopFolder, kLinkName), texts);
        std::wstring commonDesktop;
        if (GetShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY, commonDesktop))
            DeleteOurShortcut(JoinPath(commonDesktop, kLinkName), texts);
    }

    // Shortcuts that every user sees start in the program's folder: the installing account's
    // desktop is a folder other users cannot open.
    const bool commonStartMenu = version >= kFirstCommonStartMenuVersion;
    std::wstring startMenu;
    if (GetShellFolderPath(commonStartMenu ? CSIDL_COMMON_STARTMENU : CSIDL_STARTMENU, startMenu)) {
        const std::wstring startLink = JoinPath(startMenu, kLinkName);
        if (options.linkStartMenu)
            WriteArchiverShortcut(startLink, commonStartMenu ? texts.programFolder : texts.desktopFolder, texts);
        else
            DeleteOurShortcut(startLink, texts);
    }

    // With the all-users group in place a group of the installing account would show twice in its
    // menu (and, for a run as the system account, in a profile no one sees): it is not made, and
    // one of an earlier setup goes.
    std::wstring commonPrograms;
    const bool haveCommonPrograms = GetShellFolderPath(CSIDL_COMMON_PROGRAMS, commonPrograms);
    const bool commonGroupInPlace =
        haveCommonPrograms && ApplyProgramGroup(commonPrograms, options.linkPrograms, texts.programFolder, texts);
    std::wstring userPrograms;
    if (GetShellFolderPath(CSIDL_PROGRAMS, userPrograms) &&
        !(haveCommonPrograms && SameFile(userPrograms, commonPrograms))) {
        ApplyProgramGroup(userPrograms, options.linkPrograms && !commonGroupInPlace, texts.desktopFolder, texts);
    }
}

}  // namespace

void ApplyShortcuts(const IntegrationOptions& options, const std::wstring& iconPath)
{
    ApplyShortcutsTelling(options, iconPath, nullptr);
}

std::vector<std::wstring> ShortcutsTheUninstallRemoves()
{
    std::vector<std::wstring> removals;
    ApplyShortcutsTelling(IntegrationOptions(), std::wstring(), &removals);
    return removals;
}
