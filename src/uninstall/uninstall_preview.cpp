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
#include "integration/extension_records.h"
#include "settings/classes_values.h"
#include "settings/product_key.h"
#include "settings/settings_store.h"
#include "uninstall/installed_files.h"
#include "uninstall/run_uninstall.h"
#include "util/number_text.h"
#include "util/run_log.h"
#include "util/run_state.h"
#include "util/text_compare.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kClassesRoot[] = L"HKEY_CLASSES_ROOT\\";

std::wstring ValueItem(const std::wstring& key, const std::wstring& name)
{
    return key + L" > " + (name.empty() ? std::wstring(L"(default)") : name);
}

std::wstring ValueData(const RegistryValue& value)
{
    std::wstring text;
    if (RegistryValueText(value, text)) return L"\"" + text + L"\" (" + RegistryTypeName(value.type) + L")";
    return RegistryTypeName(value.type) + L", " + NumberText(value.data.size()) + L" bytes";
}

class Listing {
public:
    explicit Listing(UninstallPreview& preview) : preview_(preview) {}
    void Add(const wchar_t* what, const std::wstring& item) { preview_.lines.push_back(std::wstring(what) + L": " + item); }

private:
    UninstallPreview& preview_;
};

void ListTemplateReturn(const TemplateRestorePlan& plan, Listing& listing)
{
    if (!plan.acts) return;
    const std::wstring key = kClassesRoot + plan.key;
    if (plan.removeOurs) listing.Add(L"remove value", ValueItem(key, L"FileName") + L"; our New-menu entry");
    for (const SetAsideReturn& back : plan.setAside) {
        if (back.writeBack)
            listing.Add(L"restore value",
                        ValueItem(key, back.original.name) + L" = " + ValueData(back.original) + L"; set aside");
        listing.Add(L"remove value", ValueItem(key, back.copyName) + L"; the set-aside copy");
    }
    if (!plan.rememberedName.empty())
        listing.Add(L"restore value", ValueItem(key, plan.rememberedName) + L" = \"" + plan.rememberedText +
                                          L"\" (REG_SZ); remembered");
    if (plan.keyGoes) listing.Add(L"remove key", key);
}

void ListGiveBack(Listing& listing)
{
    for (const GiveBackStep& step : PlanGiveBack()) {
        if (step.ours) listing.Add(L"archive type", GiveBackText(step));
        if (step.hasTemplate) ListTemplateReturn(step.templatePlan, listing);
        if (!step.ours) continue;
        const std::wstring key = kClassesRoot + step.extension;
        if (step.deletesClass)
            listing.Add(L"remove value", ValueItem(key, L""));
        else
            listing.Add(L"set value", ValueItem(key, L"") + L" = " + ValueData(step.restoredClass));
        if (step.keyGoes) listing.Add(L"remove key", key);
    }
}

bool RegistryKeyExists(HKEY root, const std::wstring& key)
{
    UniqueHkey handle;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, handle.put()) == ERROR_SUCCESS;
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

std::wstring Lowered(std::wstring text)
{
    if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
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
            else listing.Add(L"stays", fullPath + L"; a link the list does not name");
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
            listing.Add(L"stays", fullPath + (isListed ? L"; it holds entries that stay" : L"; the list does not name it"));
            return false;
        }
        if (!isListed) {
            listing.Add(L"stays", fullPath + L"; the list does not name it");
            return false;
        }
        // Held as the uninstall holds it: a file another program keeps open without letting it be
        // deleted waits for the restart.
        HeldBelow held;
        if (installHeld && HoldBelow(install, relative, held) == ERROR_SUCCESS &&
            held.entry.deleteRefused != ERROR_SUCCESS) {
            listing.Add(L"delete file at the restart", fullPath + L"; in use now");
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
        listing.Add(L"nothing removed", places.listPath + (listState == ListState::Unopened
                                                                ? L" cannot be opened"
                                                                : L" names nothing that may be removed"));
        preview.exitCode = kExitListUnreadable;
        listing.Add(L"exit code", NumberText(static_cast<uint64_t>(preview.exitCode)));
        return preview;
    }

    ListGiveBack(listing);
    ListProductKeys(listing);

    const std::wstring toolName = NamePart(places.toolPath);
    if (listState == ListState::Missing && FolderHoldsMore(places.folder, toolName)) {
        listing.Add(L"nothing deleted", places.listPath + L" is gone: the files of the install folder, the tool and "
                                                          L"the entry stay");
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
