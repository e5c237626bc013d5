#include "integration/shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>

#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/folder_tree.h"
#include "fs/path.h"
#include "integration/shell_folders.h"
#include "integration/shortcut_file.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/settings_store.h"
#include "util/os_version.h"

namespace {

const wchar_t kLinkName[] = L"Korvid.lnk";
const wchar_t kGroupName[] = L"Korvid";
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

void EmptyGroupFolder(const std::wstring& group)
{
    FolderScan scan;
    scan.SetPattern(JoinPath(group, L"*"));
    FoundEntry entry;
    while (scan.Next(entry)) {
        if (!entry.isFolder) DeleteFileEntry(entry.name);
    }
}

void ApplyProgramGroup(const std::wstring& programsFolder, bool wanted, const ShortcutTexts& texts)
{
    const std::wstring group = JoinPath(programsFolder, kGroupName);
    if (!wanted) {
        DeleteFolderTree(group);
        return;
    }
    if (PathExists(group)) EmptyGroupFolder(group);
    CreateFolder(group);
    for (const GroupEntry& entry : kGroupEntries) {
        const std::wstring target =
            ExecutableSiblingPath(entry.targetNameId ? GetMessageText(entry.targetNameId) : entry.target);
        if (!PathExists(target)) continue;
        const std::wstring name = entry.nameId ? GetMessageText(entry.nameId) : kGroupName;
        WriteShortcutFile(target, JoinPath(group, name + L".lnk"), texts.desktopFolder, texts.description,
                          entry.withIcon ? texts.icon : std::wstring(), std::wstring());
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
    const std::wstring desktopLink = DesktopLinkPath(haveUserDesktop, texts.desktopFolder);
    if (!desktopLink.empty()) {
        if (options.linkDesktop)
            WriteShortcutFile(texts.archiver, desktopLink, std::wstring(), texts.description, texts.icon, std::wstring());
        else
            DeleteFileEntry(desktopLink);
    }

    std::wstring startMenu;
    if (GetShellFolderPath(version < kFirstCommonStartMenuVersion ? CSIDL_STARTMENU : CSIDL_COMMON_STARTMENU,
                           startMenu)) {
        const std::wstring startLink = JoinPath(startMenu, kLinkName);
        if (options.linkStartMenu)
            WriteShortcutFile(texts.archiver, startLink, texts.desktopFolder, texts.description, texts.icon,
                              std::wstring());
        else
            DeleteFileEntry(startLink);
    }

    std::wstring programs;
    if (GetShellFolderPath(CSIDL_PROGRAMS, programs)) ApplyProgramGroup(programs, options.linkPrograms, texts);
    if (GetShellFolderPath(CSIDL_COMMON_PROGRAMS, programs)) ApplyProgramGroup(programs, options.linkPrograms, texts);
}
