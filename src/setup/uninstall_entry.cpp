#include "setup/uninstall_entry.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "setup/uninstall_entry_size.h"
#include "util/format_text.h"

namespace {

std::wstring VersionNumberText()
{
    std::wstring text;
    FormatText(text, L"%d.%02d.%d", KORVID_VERSION_MAJOR, KORVID_VERSION_MINOR, KORVID_VERSION_RELEASE);
    return text;
}

}  // namespace

std::wstring InstallDateText(const SYSTEMTIME& date)
{
    std::wstring text;
    FormatText(text, L"%04u%02u%02u", static_cast<unsigned>(date.wYear), static_cast<unsigned>(date.wMonth),
               static_cast<unsigned>(date.wDay));
    return text;
}

std::wstring QuietUninstallCommandLine(const std::wstring& executablePath)
{
    // Always quoted: package managers run it as it stands, and a blank may come with any folder.
    return L"\"" + executablePath + L"\" -s";
}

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

    // What package managers and the system's list of programs read besides: the command line that
    // asks nothing (the interactive one waits for an answer nobody gives in an unattended run), the
    // size and the date of this setup, and the home page.
    entry.WriteString(L"QuietUninstallString", QuietUninstallCommandLine(executablePath));
    entry.WriteDword(L"EstimatedSize", InstalledFilesKib(executablePath));
    SYSTEMTIME today;
    GetLocalTime(&today);
    entry.WriteString(L"InstallDate", InstallDateText(today));
    entry.WriteString(L"URLInfoAbout", GetMessageText(IDS_HOMEURL));
}
