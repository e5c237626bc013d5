#include "setup/uninstall_entry.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "resource_ids.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "util/format_text.h"

namespace {

std::wstring VersionNumberText()
{
    std::wstring text;
    FormatText(text, L"%d.%02d.%d", KORVID_VERSION_MAJOR, KORVID_VERSION_MINOR, KORVID_VERSION_RELEASE);
    return text;
}

}  // namespace

std::wstring UninstallCommandLine(const std::wstring& executablePath)
{
    // Unquoted, "C:\Program Files\Korvid\Uninstall.exe" would start C:\Program.exe if one existed.
    if (executablePath.find_first_of(L" \t") == std::wstring::npos) return executablePath;
    return L"\"" + executablePath + L"\"";
}

void WriteUninstallEntryFor(const std::wstring& executablePath, const std::wstring& displayName)
{
    KeyWriter entry(HKEY_LOCAL_MACHINE, kUninstallEntryKey);
    entry.WriteString(L"DisplayName", displayName);
    entry.WriteString(L"DisplayVersion", VersionNumberText());
    entry.WriteDword(L"VersionMajor", KORVID_VERSION_MAJOR);
    entry.WriteDword(L"VersionMinor", KORVID_VERSION_MINOR);
    entry.WriteString(L"UninstallString", UninstallCommandLine(executablePath));

    std::wstring location = executablePath;
    std::wstring icon;
    ReadStringValue(HKEY_LOCAL_MACHINE, kUninstallEntryKey, L"DisplayIcon", icon, L"");
    // A path followed by an icon index names nothing as a whole and is replaced too.
    if (icon.empty() || !PathExists(icon)) {
        icon = executablePath;
        ReplaceNamePart(icon, L"Korvid.exe");
        entry.WriteString(L"DisplayIcon", icon);
        location = icon;
    }
    FolderOf(location);
    entry.WriteString(L"InstallLocation", location);

    entry.WriteDword(L"NoModify", 1);
    entry.WriteDword(L"NoRepair", 1);
    entry.WriteDword(L"Language", 0);
    entry.WriteString(L"Publisher", L"Pellaris");
}
