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
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/settings_store.h"
#include "util/os_version.h"
#include "util/text_compare.h"

namespace {

const wchar_t kLinkName[] = L"Korvid.lnk";
const wchar_t kGroupName[] = L"Korvid";
const wchar_t kLinkExtension[] = L".lnk";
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
    {0, 0, L"Korvid.exe", true},
    {IDS_KORVIDHELP, 0, L"Korvid.chm", false},
    {IDS_KBXHELP, 0, L"Kbx.txt", false},
    {IDS_WHATSNEW, IDS_WHATSNEWNAME, nullptr, false},
};

struct ShortcutTexts {
    std::wstring archiver;
    std::wstring desktopFolder;  // working folder of the menu shortcuts; empty when unknown
    std::wstring description;
    std::wstring icon;
};

// An existing per-user shortcut is kept up to date where it is rather than doubled on the
// all-users desktop. Empty when neither folder can be found.
std::wstring DesktopLinkPath(bool haveUserDesktop, const std::wstring& userDesktop)
{
    if (haveUserDesktop) {
        std::wstring userLink = JoinPath(userDesktop, kLinkName);
        if (PathExists(userLink)) return userLink;
    }
    std::wstring commonDesktop;
    if (!GetShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY, commonDesktop)) return std::wstring();
    return JoinPath(commonDesktop, kLinkName);
}

bool SameFile(const std::wstring& left, const std::wstring& right)
{
    return CompareTextNoCase(left.c_str(), right.c_str()) == 0;
}

bool HasLinkExtension(const std::wstring& name)
{
    const size_t length = wcslen(kLinkExtension);
    return name.size() > length && CompareTextNoCase(name.c_str() + name.size() - length, kLinkExtension) == 0;
}

// A file of the same name may be the user's own shortcut to another program.
void DeleteOurShortcut(const std::wstring& shortcut, const std::wstring& archiver)
{
    std::wstring stored;
    if (ReadShortcutTarget(shortcut, stored) && SameFile(stored, archiver)) DeleteFileEntry(shortcut);
}

// One group entry as this run names it.
struct GroupShortcut {
    std::wstring name;    // file name in the group, with the extension
    std::wstring target;  // full path in the program's folder
    bool withIcon;
};

std::vector<GroupShortcut> CurrentGroupShortcuts()
{
    std::vector<GroupShortcut> shortcuts;
    for (const GroupEntry& entry : kGroupEntries) {
        GroupShortcut shortcut;
        shortcut.name = std::wstring(entry.nameId ? GetMessageText(entry.nameId) : kGroupName) + kLinkExtension;
        shortcut.target =
            ExecutableSiblingPath(entry.targetNameId ? GetMessageText(entry.targetNameId) : entry.target);
        shortcut.withIcon = entry.withIcon;
        shortcuts.push_back(shortcut);
    }
    return shortcuts;
}

// Whether a file in the group is one of our shortcuts that this run does not rewrite. Ours are the
// current names and, because the names follow the language, which may have changed since setup,
// any shortcut to one of our targets. Everything else in the group is the user's.
bool IsStaleShortcut(const FoundEntry& entry, const std::vector<GroupShortcut>& shortcuts, bool groupWanted)
{
    const std::wstring name = NamePart(entry.name);
    if (!HasLinkExtension(name)) return false;
    for (const GroupShortcut& shortcut : shortcuts) {
        if (SameFile(name, shortcut.name)) return !groupWanted || !PathExists(shortcut.target);
    }
    std::wstring stored;
    if (!ReadShortcutTarget(entry.name, stored)) return false;
    for (const GroupShortcut& shortcut : shortcuts) {
        if (SameFile(stored, shortcut.target)) return true;
    }
    return false;
}

void ApplyProgramGroup(const std::wstring& programsFolder, bool wanted, const ShortcutTexts& texts)
{
    const std::wstring group = JoinPath(programsFolder, kGroupName);
    const uint32_t attributes = GetAttributes(group);
    // A junction or link in the group's place leads somewhere that is not ours.
    if (attributes != kInvalidAttributes && (!IsFolderAttr(attributes) || IsReparseAttr(attributes))) return;

    const std::vector<GroupShortcut> shortcuts = CurrentGroupShortcuts();
    if (attributes != kInvalidAttributes) {
        // The user's own files and folders in the group stay; current shortcuts are rewritten in
        // place below, which keeps their hot keys.
        FolderScan scan;
        scan.SetPattern(JoinPath(group, L"*"));
        FoundEntry entry;
        while (scan.Next(entry)) {
            if (!entry.isFolder && !entry.isReparsePoint && IsStaleShortcut(entry, shortcuts, wanted))
                DeleteFileEntry(entry.name);
        }
    }
    if (!wanted) {
        // Fails, and keeps the folder, while anything of the user's is left in it.
        RemoveEmptyFolder(group);
        return;
    }
    CreateFolder(group);
    for (const GroupShortcut& shortcut : shortcuts) {
        if (!PathExists(shortcut.target)) continue;
        WriteShortcutFile(shortcut.target, JoinPath(group, shortcut.name), texts.desktopFolder, texts.description,
                          shortcut.withIcon ? texts.icon : std::wstring(), std::wstring());
    }
}

}  // namespace

void ApplyShortcuts(const IntegrationOptions& options, const std::wstring& iconPath)
{
    if (!GetSettingsStore().IntegrationAllowed()) return;

    ShortcutTexts texts;
    texts.archiver = ExecutableSiblingPath(L"Korvid.exe");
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
        const std::wstring desktopLink = DesktopLinkPath(haveUserDesktop, texts.desktopFolder);
        if (!desktopLink.empty())
            WriteShortcutFile(texts.archiver, desktopLink, std::wstring(), texts.description, texts.icon, std::wstring());
    } else {
        // Ours is on the all-users desktop when the user keeps a shortcut of that name of their own.
        if (haveUserDesktop) DeleteOurShortcut(JoinPath(texts.desktopFolder, kLinkName), texts.archiver);
        std::wstring commonDesktop;
        if (GetShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY, commonDesktop))
            DeleteOurShortcut(JoinPath(commonDesktop, kLinkName), texts.archiver);
    }

    std::wstring startMenu;
    if (GetShellFolderPath(version < kFirstCommonStartMenuVersion ? CSIDL_STARTMENU : CSIDL_COMMON_STARTMENU,
                           startMenu)) {
        const std::wstring startLink = JoinPath(startMenu, kLinkName);
        if (options.linkStartMenu)
            WriteShortcutFile(texts.archiver, startLink, texts.desktopFolder, texts.description, texts.icon,
                              std::wstring());
        else
            DeleteOurShortcut(startLink, texts.archiver);
    }

    std::wstring programs;
    if (GetShellFolderPath(CSIDL_PROGRAMS, programs)) ApplyProgramGroup(programs, options.linkPrograms, texts);
    if (GetShellFolderPath(CSIDL_COMMON_PROGRAMS, programs)) ApplyProgramGroup(programs, options.linkPrograms, texts);
}
