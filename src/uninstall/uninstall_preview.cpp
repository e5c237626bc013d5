#include "uninstall/uninstall_preview.h"

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "fs/disk_file.h"
#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/held_entries.h"
#include "fs/path.h"
#include "integration/associations.h"
#include "integration/context_menu_package.h"
#include "integration/extension_records.h"
#include "integration/registration_table.h"
#include "integration/shortcuts.h"
#include "settings/classes_values.h"
#include "settings/product_key.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "settings/settings_store.h"
#include "uninstall/browser_data.h"
#include "uninstall/installed_files.h"
#include "uninstall/run_uninstall.h"
#include "util/number_text.h"
#include "util/os_version.h"
#include "util/run_log.h"
#include "util/run_state.h"
#include "util/text_compare.h"
#include "util/unique_resource.h"

namespace {

// A key of the classes root as the registry holds it: the machine's classes, where every write goes.
std::wstring ClassesKeyText(const std::wstring& key) { return RegistryAddressText(HKEY_CLASSES_ROOT, key, nullptr); }


std::wstring ValueData(const RegistryValue& value)
{
    std::wstring text;
    if (RegistryValueText(value, text)) return L"\"" + text + L"\" (" + RegistryTypeName(value.type) + L")";
    return RegistryTypeName(value.type) + L", " + NumberText(value.data.size()) + L" bytes";
}

class Listing {
public:
    explicit Listing(UninstallPreview& preview) : preview_(preview) {}
    // "<what>: <item><tail>"; the line is put together here, once, rather than at every caller.
    void Add(const wchar_t* what, const std::wstring& item, const wchar_t* tail = L"")
    {
        std::wstring& line = preview_.lines.emplace_back(what);
        line += L": ";
        line += item;
        line += tail;
    }
    // "<what>: <key> > <value name>[ = <data>]<tail>".
    void AddValue(const wchar_t* what, const std::wstring& keyText, const std::wstring& name,
                  const std::wstring& data, const wchar_t* tail = L"")
    {
        std::wstring& line = preview_.lines.emplace_back(what);
        line += L": ";
        line += keyText;
        line += L" > ";
        line += name.empty() ? L"(default)" : name.c_str();
        if (!data.empty()) {
            line += L" = ";
            line += data;
        }
        line += tail;
    }

private:
    UninstallPreview& preview_;
};

void ListTemplateReturn(const TemplateRestorePlan& plan, Listing& listing)
{
    if (!plan.acts) return;
    const std::wstring key = ClassesKeyText(plan.key);
    if (plan.removeOurs) listing.AddValue(L"remove value", key, L"FileName", L"", L"; our New-menu entry");
    for (const SetAsideReturn& back : plan.setAside) {
        if (back.writeBack)
            listing.AddValue(L"restore value", key, back.original.name, ValueData(back.original), L"; set aside");
        listing.AddValue(L"remove value", key, back.copyName, L"", L"; the set-aside copy");
    }
    if (!plan.rememberedName.empty())
        listing.AddValue(L"restore value", key, plan.rememberedName, L"\"" + plan.rememberedText + L"\" (REG_SZ)",
                         L"; remembered");
    if (plan.keyGoes) listing.Add(L"remove key", key);
}

void ListGiveBack(Listing& listing)
{
    for (const GiveBackStep& step : PlanGiveBack()) {
        if (step.ours) listing.Add(L"archive type", GiveBackText(step));
        if (step.hasTemplate) ListTemplateReturn(step.templatePlan, listing);
        if (!step.ours) continue;
        const std::wstring key = ClassesKeyText(step.extension);
        if (step.deletesClass)
            listing.AddValue(L"remove value", key, L"", L"");
        else
            listing.AddValue(L"set value", key, L"", ValueData(step.restoredClass));
        if (step.keyGoes) listing.Add(L"remove key", key);
    }
}

bool RegistryKeyExists(HKEY root, const std::wstring& key)
{
    UniqueHkey handle;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) == ERROR_SUCCESS;
}

std::wstring Lowered(std::wstring text)
{
    if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The row's key as RowText names it, without the value.
std::wstring RowKeyText(const RegistrationRow& row)
{
    const std::wstring text = RowText(row);
    return text.substr(0, text.rfind(L" > "));
}

// The names of the row key's subkeys; false when the key is not there.
bool ReadRowSubkeys(const RegistrationRow& row, std::vector<std::wstring>& names)
{
    UniqueHkey key;
    const std::wstring path = RegistryPath(row.root, row.key);
    if (RegOpenKeyExW(RegistryRootKey(row.root), path.c_str(), 0, KEY_READ | ViewAccess(row.view), key.put()) !=
        ERROR_SUCCESS)
        return false;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return true;
}

// A key of the row's root and view, as one text whatever its letter case.
std::wstring KeyIdentity(const RegistrationRow& row, const std::wstring& key)
{
    return Lowered(RegistryAddressText(row.root, key, nullptr)) + (row.view == RegistryView::Wow32 ? L"|32" : L"");
}

bool IsEntryRow(const RegistrationRow& row, const std::vector<RegistrationRow>& entryRows)
{
    for (const RegistrationRow& entry : entryRows)
        if (entry.root == row.root && CompareTextNoCase(entry.key.c_str(), row.key.c_str()) == 0) return true;
    return false;
}

// The registration rows in the uninstall's order: each one in place is removed; a key goes whole
// (its tree), or when the subkeys it has now went before it. entryStays: a run that leaves the
// files leaves the entry in the list of installed programs too.
void ListRows(Listing& listing, bool entryStays)
{
    const std::vector<RegistrationRow> entryRows = UninstallEntryRowsOfThisTool();
    std::set<std::wstring> keysGone;
    for (const RegistrationRow& row : RowsTheUninstallRemoves()) {
        if (entryStays && IsEntryRow(row, entryRows)) continue;
        const RowState state = CheckRow(row);
        if (state != RowState::Absent)
            listing.Add(L"remove row", RowText(row), state == RowState::Differs ? L"; not as setup wrote it" : L"");
        if (row.removal == RowRemoval::Value) continue;
        const std::wstring keyText = RowKeyText(row);
        if (keysGone.count(KeyIdentity(row, row.key))) continue;
        std::vector<std::wstring> subkeys;
        if (!ReadRowSubkeys(row, subkeys)) continue;
        bool goes = true;
        if (row.removal == RowRemoval::Key) {
            for (const std::wstring& subkey : subkeys)
                goes = goes && keysGone.count(KeyIdentity(row, row.key + L"\\" + subkey)) != 0;
        }
        if (!goes) continue;
        keysGone.insert(KeyIdentity(row, row.key));
        const bool tree = row.removal == RowRemoval::KeyTree;
        listing.Add(L"remove key", keyText, tree ? L"; with everything below it" : L"");
    }
}

// On Windows 11 the context-menu package goes through its own installer, which the uninstall starts
// with the 64-bit shell extension's removal.
void ListContextMenuPackage(Listing& listing)
{
    if (!IsWindows11OrLater()) return;
    const std::wstring installer = ContextMenuPackageInstaller();
    if (!installer.empty())
        listing.Add(L"run", installer, L" -Uninstall; it removes the context-menu package of Windows 11");
}

// Our shortcuts on the desktops and in the start menus, and the program groups they leave empty.
void ListShortcuts(Listing& listing)
{
    for (const std::wstring& path : ShortcutsTheUninstallRemoves()) {
        if (!path.empty() && IsSeparator(path.back()))
            listing.Add(L"delete folder", path.substr(0, path.size() - 1));
        else
            listing.Add(L"delete file", path);
    }
}

// The product's own keys, which hold the previous owners' records and the user's settings.
void ListProductKeys(Listing& listing)
{
    if (MachineRecordsKept() && RegistryKeyExists(HKEY_LOCAL_MACHINE, kProductKey))
        listing.Add(L"remove key", std::wstring(L"HKEY_LOCAL_MACHINE\\") + kProductKey +
                                       L"; the product's machine key, with the previous owners' records");
    SettingsStore& store = GetSettingsStore();
    if (store.IsPortable())
        listing.Add(L"remove settings", L"the product's settings in " + store.IniPath());
    else if (RegistryKeyExists(HKEY_CURRENT_USER, kProductKey))
        listing.Add(L"remove key", std::wstring(L"HKEY_CURRENT_USER\\") + kProductKey + L"; the user's settings");
}


// A listed entry as the folder scan names it: backslashes, no separator at the end, any case.
std::wstring EntryKey(const std::wstring& entry)
{
    std::wstring key;
    for (wchar_t c : entry) key += IsSeparator(c) ? L'\\' : c;
    while (!key.empty() && key.back() == L'\\') key.pop_back();
    return Lowered(key);
}

// What becomes of the install folder's contents, found by walking it as it is now.
struct FolderWalk {
    const std::wstring& installFolder;  // with the trailing backslash
    const std::wstring& toolName;
    std::set<std::wstring> listed;  // EntryKey of every accepted entry
    HeldEntry install;
    bool installHeld = false;
    Listing& listing;
    bool restartNeeded = false;

    // True when the entry goes (now or at the restart), and with it everything below it.
    bool Visit(const std::wstring& relative, const FoundEntry& found, bool topLevel)
    {
        const std::wstring fullPath = installFolder + relative;
        const std::wstring name = NamePart(fullPath);
        // The run's own files go after the listed ones: the list, the language file, the lock's file
        // and the tool, which moves out first.
        if (topLevel && IsRunsOwnEntry(name, toolName) && !found.isFolder) {
            // The lock's file is this run's, and an uninstall's goes with that run.
            if (CompareTextNoCase(name.c_str(), L"Uninstall.lock") != 0) listing.Add(L"delete file", fullPath);
            return true;
        }
        const bool isListed = listed.count(EntryKey(relative)) != 0 && !IsLeftForLater(fullPath, toolName);
        if (found.isReparsePoint) {
            // A listed link goes as the link; what it leads to is not looked at.
            if (isListed) listing.Add(L"delete link", fullPath);
            else listing.Add(L"stays", fullPath, L"; a link the list does not name");
            return isListed;
        }
        if (found.isFolder) {
            bool allGo = true;
            FolderScan scan;
            scan.SetPattern(fullPath + L"\\*");
            FoundEntry inner;
            std::vector<FoundEntry> children;
            while (scan.Next(inner)) children.push_back(inner);
            allGo = !inner.error;
            for (const FoundEntry& child : children)
                allGo = Visit(relative + L"\\" + NamePart(child.name), child, false) && allGo;
            if (isListed && allGo) {
                listing.Add(L"delete folder", fullPath);
                return true;
            }
            listing.Add(L"stays", fullPath, isListed ? L"; it holds entries that stay" : L"; the list does not name it");
            return false;
        }
        if (!isListed) {
            listing.Add(L"stays", fullPath, L"; the list does not name it");
            return false;
        }
        // Held as the uninstall holds it: a file another program keeps open without letting it be
        // deleted waits for the restart.
        HeldBelow held;
        if (installHeld && HoldBelow(install, relative, held) == ERROR_SUCCESS &&
            held.entry.deleteRefused != ERROR_SUCCESS) {
            listing.Add(L"delete file at the restart", fullPath, L"; in use now");
            restartNeeded = true;
            return true;
        }
        listing.Add(L"delete file", fullPath);
        return true;
    }

    // True when the install folder itself goes.
    bool VisitAll()
    {
        std::wstring installPath = installFolder;
        while (installPath.size() > 1 && IsSeparator(installPath.back())) installPath.pop_back();
        installHeld = HoldFolderByPath(installPath, install) == ERROR_SUCCESS;
        FolderScan scan;
        scan.SetPattern(installFolder + L"*");
        FoundEntry found;
        std::vector<FoundEntry> entries;
        while (scan.Next(found)) entries.push_back(found);
        bool allGo = !found.error;
        for (const FoundEntry& entry : entries) allGo = Visit(NamePart(entry.name), entry, true) && allGo;
        return allGo;
    }
};

const wchar_t* RefusalText(EntryRefusal refusal)
{
    return refusal == EntryRefusal::ThroughLink ? L"a folder on its way is a link"
                                                 : L"it names something outside the install folder";
}

}  // namespace

UninstallPreview PreviewUninstall()
{
    UninstallPreview preview;
    Listing listing(preview);
    const InstallPlaces places = FindInstallPlaces();
    if (places.folder.empty()) return preview;
    preview.lines.push_back(L"what the uninstall of " + places.folderPath + L" would do (nothing is changed now)");
    if (!PathExists(places.toolPath) && !PathExists(places.listPath)) {
        preview.lines.push_back(L"nothing: the product is gone");
        return preview;
    }

    DiskFile list;
    std::vector<std::wstring> entries;
    std::vector<JudgedEntry> judged;
    const ListState listState = ReadInstallList(list, places.listPath, places.folder, entries, &judged);
    list.Close();
    for (const JudgedEntry& entry : judged)
        if (entry.refusal != EntryRefusal::None)
            listing.Add(L"refused list entry", entry.entry + L"; " + RefusalText(entry.refusal));
    if (listState == ListState::Unopened || listState == ListState::NoEntry) {
        listing.Add(L"nothing removed", places.listPath,
                    listState == ListState::Unopened ? L" cannot be opened" : L" names nothing that may be removed");
        preview.exitCode = kExitListUnreadable;
        listing.Add(L"exit code", NumberText(static_cast<uint64_t>(preview.exitCode)));
        return preview;
    }

    const std::wstring toolName = NamePart(places.toolPath);
    const bool filesUnknown = listState == ListState::Missing && FolderHoldsMore(places.folder, toolName);
    ListGiveBack(listing);
    ListContextMenuPackage(listing);
    ListRows(listing, filesUnknown);
    ListShortcuts(listing);
    ListProductKeys(listing);
    // Deleted also when the list is gone.
    const std::wstring browserData = BrowserDataFolderToRemove();
    if (!browserData.empty()) listing.Add(L"delete folder", browserData, L"; the archiver's browser data");

    if (filesUnknown) {
        listing.Add(L"nothing deleted", places.listPath,
                    L" is gone: the files of the install folder, the tool and the entry stay");
        preview.exitCode = kExitFailed;
        listing.Add(L"exit code", NumberText(static_cast<uint64_t>(preview.exitCode)));
        return preview;
    }

    FolderWalk walk{places.folder, toolName, {}, {}, false, listing, false};
    for (const std::wstring& entry : entries) walk.listed.insert(EntryKey(entry));
    const bool folderGoes = walk.VisitAll();
    // A file waiting for the restart keeps the folder until then.
    if (folderGoes && !walk.restartNeeded) {
        listing.Add(L"delete folder", places.folderPath);
    } else if (walk.restartNeeded && CompareTextNoCase(NamePart(places.folderPath).c_str(), L"Korvid") == 0) {
        listing.Add(L"delete folder at the restart", places.folderPath);
    }
    preview.exitCode = walk.restartNeeded ? kExitRestartNeeded : kExitDone;
    listing.Add(L"exit code", NumberText(static_cast<uint64_t>(preview.exitCode)));
    return preview;
}
