#include "uninstall/run_uninstall.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "fs/disk_file.h"
#include "fs/entry_moves.h"
#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/install_list.h"
#include "fs/path.h"
#include "integration/registration_table.h"
#include "loc/language_module.h"
#include "loc/message_box.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/ini_file.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "uninstall/browser_data.h"
#include "uninstall/installed_files.h"
#include "uninstall/leftover_script_folders.h"
#include "uninstall/remove_registrations.h"
#include "uninstall/self_delete_script.h"
#include "util/format_text.h"
#include "util/number_text.h"
#include "util/run_log.h"
#include "util/run_state.h"
#include "util/text_compare.h"

namespace {

const UINT kQuestionFlags = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND;
const UINT kErrorFlags = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;
const UINT kInformationFlags = MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND;
const wchar_t* const kListName = kInstallListName;

// A portable settings file deleted as an installed file must not be written again when the store
// saves at process exit: it would keep the install folder from being removed. The same store serves
// the rest of the run: a fresh one would look again and could take the user's roaming file, whose
// settings would then steer the run and which it would rewrite.
void ForgetDeletedSettingsFile()
{
    SettingsStore& store = GetSettingsStore();
    if (!store.IsPortable() || PathExists(store.IniPath())) return;
    store.ReleaseFile();
    // A save cut short (the process ended before the new text took the file's place) leaves that
    // text beside the file under the one name saves use; with no save to take it up, it would keep
    // the install folder.
    static_cast<void>(DeleteFileEntry(IniTempPath(store.IniPath())));
}

// The text names the list; one from a language file may have its placeholder only.
void ReportList(UINT id, const wchar_t* caption, UINT flags)
{
    std::wstring text = FillMessageText(GetMessageText(id), kListName);
    ShowMessage(nullptr, text.c_str(), caption, flags);
}

// The message followed by the files, one a line; a long list is cut so that the box fits the
// screen, and says how many more there are.
std::wstring FilesLeftText(const std::wstring& message, const std::vector<std::wstring>& files)
{
    const size_t kShown = 10;
    std::wstring text = message + L"\r\n";
    for (size_t i = 0; i < files.size() && i < kShown; ++i) text += L"\r\n" + files[i];
    if (files.size() > kShown) {
        std::wstring more;
        FormatText(more, L"\r\n(+%u)", static_cast<unsigned>(files.size() - kShown));
        text += more;
    }
    return text;
}

// Deletes a file of ours whatever its attributes; true when it is gone.
bool DeleteOwnFile(const std::wstring& path)
{
    if (DeleteFileEntry(path) || !PathExists(path)) return true;
    static_cast<void>(ClearAttributes(path));
    return DeleteFileEntry(path) || !PathExists(path);
}

// Out of the folder, the process holds it no more as its current folder.
void LeaveFolder()
{
    wchar_t system[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
    if (length != 0 && length <= MAX_PATH) SetCurrentFolder(std::wstring(system, length));
}

void RemoveUninstallEntry() { RemoveRows(UninstallEntryRowsOfThisTool()); }

}  // namespace

InstallPlaces FindInstallPlaces()
{
    InstallPlaces places;
    places.toolPath = ExecutablePath();
    std::wstring folder = places.toolPath;
    FolderOf(folder);
    if (folder.empty() || folder == places.toolPath) return places;
    places.folderPath = folder;
    EnsureTrailingBackslash(folder);
    places.folder = folder;
    // The list is taken from the install folder even when it could not be made current, so that
    // its entries and the folder they are resolved against always belong together.
    places.listPath = folder + kListName;
    return places;
}

ListState ReadInstallList(DiskFile& list, const std::wstring& listPath, const std::wstring& installFolder,
                          std::vector<std::wstring>& entries, std::vector<JudgedEntry>* judged)
{
    const InstallListText text = OpenInstallList(list, listPath);
    if (text.state == InstallListState::Missing) return ListState::Missing;
    if (text.state == InstallListState::Unopened) return ListState::Unopened;
    // Entries that are refused (absolute, leaving the folder, through a link) are none to act on.
    if (judged) {
        *judged = JudgeEntries(text.entries, installFolder);
        entries = AcceptedEntries(*judged);
    } else {
        entries = EntriesToRemove(text.entries, installFolder);
    }
    // Deleting such a list and the tool would leave every installed file without a way to remove it.
    if (entries.empty() && text.holdsText) return ListState::NoEntry;
    return ListState::Read;
}

bool IsRunsOwnEntry(const std::wstring& name, const std::wstring& toolName)
{
    bool known = false;
    for (const wchar_t* own : {toolName.c_str(), L"uninstall.lng", kListName, L"Uninstall.lock"})
        known = known || CompareTextNoCase(name.c_str(), own) == 0;
    return known;
}

// Read when the list is gone, to tell whether the folder still holds anything.
bool FolderHoldsMore(const std::wstring& installFolder, const std::wstring& toolName)
{
    FolderScan scan;
    scan.SetPattern(installFolder + L"*");
    FoundEntry entry;
    while (scan.Next(entry)) {
        if (!IsRunsOwnEntry(NamePart(entry.name), toolName)) return true;
    }
    return entry.error;
}

void RemoveEmptyInstallFolder(const std::wstring& folder)
{
    LeaveFolder();
    if (RemoveEmptyFolder(folder)) LogLine(L"removed the empty install folder " + folder);
}

int RunUninstall(const std::function<void()>& releaseFolderLock)
{
    const bool silent = GetRunState().IsSilent();
    const InstallPlaces places = FindInstallPlaces();
    if (places.folder.empty()) return kExitDone;
    const std::wstring& toolPath = places.toolPath;
    const std::wstring& installFolder = places.folder;
    const std::wstring& folderPath = places.folderPath;
    const std::wstring& listPath = places.listPath;
    SetCurrentFolder(folderPath);

    // A run this one waited for has removed the product, this run's own file included (it moved it
    // out): the job is done. At most an empty folder is left, which this run's current folder kept.
    if (!PathExists(toolPath) && !PathExists(listPath)) {
        LogLine(L"the product was removed by the run this one waited for: nothing is left to do");
        releaseFolderLock();
        RemoveEmptyInstallFolder(folderPath);
        return kExitDone;
    }

    const wchar_t* caption = GetMessageText(IDS_UNINSTALLKBX);
    if (!silent) {
        std::wstring question = GetMessageText(IDS_SETTINGSWARN);
        question += L"\r\n\r\n";
        question += GetMessageText(IDS_CONTINUEUNINSTALL);
        if (ShowMessage(nullptr, question.c_str(), caption, kQuestionFlags) != IDYES) {
            LogLine(L"the user answered No: nothing was changed");
            return kExitDeclined;
        }
    }

    RemoveLeftoverScriptFolders();

    DiskFile list;
    std::vector<std::wstring> entries;
    const ListState listState = ReadInstallList(list, listPath, installFolder, entries);
    if (LogWanted()) {
        LogLine(listState == ListState::Read      ? L"list of installed files: " + listPath + L", " +
                                                        NumberText(entries.size()) + L" entries"
                : listState == ListState::Missing ? L"list of installed files is gone: " + listPath
                : listState == ListState::Unopened ? L"list of installed files cannot be opened: " + listPath
                                                   : L"list of installed files has no entry that may be removed: " +
                                                         listPath);
    }
    if (listState == ListState::Unopened || listState == ListState::NoEntry) {
        // Nothing is removed, and the list and the tool stay for a run that can read it. An
        // unattended run cannot answer a box: it is told by the exit code.
        LogLine(L"nothing was changed: the list, the files and the tool stay");
        if (!silent) {
            ReportList(listState == ListState::NoEntry ? IDS_LISTUNREADABLE : IDS_CANNOTOPENLIST, caption,
                       kErrorFlags);
        }
        return kExitListUnreadable;
    }
    // Looked up while the language module is still loaded.
    const wchar_t* restartText = GetMessageText(IDS_REBOOTREQUIRED);
    const std::wstring listMissingText = FillMessageText(GetMessageText(IDS_LISTMISSING), kListName);
    const std::wstring filesLeftMessage = GetMessageText(IDS_FILESLEFT);

    // The entry in the list of installed programs is not among them: it goes last, once nothing of
    // the product is left, so that whatever stays is still listed and can be uninstalled again.
    RemoveRegistrations();
    // Before any installed file goes: the module is one of them.
    FreeLanguageModule();
    const std::wstring toolName = NamePart(toolPath);
    const std::wstring languageFile = installFolder + L"uninstall.lng";
    bool restartNeeded = false;
    std::vector<std::wstring> filesLeft;
    if (listState == ListState::Read) {
        restartNeeded = RemoveInstalledFiles(entries, installFolder, toolPath, &filesLeft);
        list.Close();
        // A read-only list goes like any other listed file.
        if (filesLeft.empty() && !DeleteOwnFile(listPath)) filesLeft.push_back(listPath);
    } else if (FolderHoldsMore(installFolder, toolName)) {
        // A run interrupted after deleting the list, or another run still at work: the files are
        // not known any more. They stay listed, with the tool that can be run again.
        LogLine(L"the install folder holds files that no list names: the tool and the entry stay");
        ForgetDeletedSettingsFile();
        RemoveBrowserDataFolder();
        if (!silent) ShowMessage(nullptr, listMissingText.c_str(), caption, kInformationFlags);
        return kExitFailed;
    } else {
        LogLine(L"nothing but the tool is left of the product: an earlier run removed the rest");
    }
    ForgetDeletedSettingsFile();
    if (filesLeft.empty() && !DeleteOwnFile(languageFile)) filesLeft.push_back(languageFile);
    RemoveBrowserDataFolder();
    if (!filesLeft.empty()) {
        // Files that neither went nor wait for the restart would stay for good once the list, the
        // tool and the entry are gone: all three stay with them, so that the run can be made again.
        LogLine(L"files are left: the list, the tool and the entry stay");
        if (!silent) {
            const std::wstring text = FilesLeftText(filesLeftMessage, filesLeft);
            ShowMessage(nullptr, text.c_str(), caption, kErrorFlags);
        }
        return kExitFailed;
    }

    if (restartNeeded) {
        if (!silent) ShowMessage(nullptr, restartText, caption, kInformationFlags);
        // A silent run too: the restart that removes the waiting files must not leave their empty
        // folder behind. Only a folder of the product's own name is ever scheduled, never one the
        // user chose.
        if (CompareTextNoCase(NamePart(folderPath).c_str(), L"Korvid") == 0) DeleteAtRestart(folderPath);
    }

    // Nothing of the product is left but the tool, which goes next: a run ended from here on leaves
    // at most the tool, which a run started again finishes with, never an entry whose tool is gone.
    RemoveUninstallEntry();

    // A deployment acts on the exit at once (a detection rule, the next version copied in): by then
    // the install folder must hold nothing of ours, and nothing may touch it afterwards.
    ToolExit toolExit;
    if (MoveToolOut(toolPath, toolExit)) {
        // The run lock's file is the last entry of ours in the folder; the machine-wide part of the
        // lock still keeps every other run out until the process ends.
        releaseFolderLock();
        LeaveFolder();
        if (RemoveEmptyFolder(folderPath)) {
            LogLine(L"removed the install folder " + folderPath);
        } else if (LogWanted()) {
            LogFailure(L"the install folder stays (it holds entries the list did not name, or files waiting "
                       L"for the restart): " + folderPath,
                       GetLastError());
        }
        StartPrivateFolderScript(toolExit);
    } else {
        StartSelfDeleteScript(toolPath, folderPath, silent);
    }
    return restartNeeded ? kExitRestartNeeded : kExitDone;
}
