#include "setup/uninstall_entry.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "integration/registration_table.h"
#include "settings/registry_access.h"
#include "setup/uninstall_entry_size.h"
#include "util/format_text.h"

std::wstring InstallDateText(const SYSTEMTIME& date)
{
    std::wstring text;
    FormatText(text, L"%04u%02u%02u", static_cast<unsigned>(date.wYear), static_cast<unsigned>(date.wMonth),
               static_cast<unsigned>(date.wDay));
    return text;
}

void WriteUninstallEntryFor(const std::wstring& executablePath, const std::wstring& displayName)
{
    UninstallEntryFacts facts;
    facts.toolPath = executablePath;
    facts.displayName = displayName;
    std::wstring location = executablePath;
    ReadStringValue(HKEY_LOCAL_MACHINE, kUninstallEntryKey, L"DisplayIcon", facts.icon, L"");
    // A path followed by an icon index names nothing as a whole and is replaced too.
    if (facts.icon.empty() || !PathExists(facts.icon)) {
        facts.icon = executablePath;
        ReplaceNamePart(facts.icon, L"Korvid.exe");
        location = facts.icon;
    }
    FolderOf(location);
    facts.location = location;
    facts.sizeKib = InstalledFilesKib(executablePath);
    SYSTEMTIME today;
    GetLocalTime(&today);
    facts.installDate = InstallDateText(today);
    // A refused value is told by the registry layer with its cause; the others are written all the
    // same.
    ApplyRows(UninstallEntryRows(facts));
}
