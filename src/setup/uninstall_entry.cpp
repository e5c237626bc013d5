#include "setup/uninstall_entry.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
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
    // A refused value is told by the registry layer with its cause; the entry is told once, whole.
    LONG written = ERROR_SUCCESS;
    auto note = [&written](LONG result) { written = FirstFailure(written, result); };
    note(entry.WriteString(L"DisplayName", displayName));
    note(entry.WriteString(L"DisplayVersion", VersionNumberText()));
    note(entry.WriteDword(L"VersionMajor", KORVID_VERSION_MAJOR));
    note(entry.WriteDword(L"VersionMinor", KORVID_VERSION_MINOR));
    note(entry.WriteString(L"UninstallString", UninstallCommandLine(executablePath)));

    std::wstring location = executablePath;
    std::wstring icon;
    ReadStringValue(HKEY_LOCAL_MACHINE, kUninstallEntryKey, L"DisplayIcon", icon, L"");
    // A path followed by an icon index names nothing as a whole and is replaced too.
    if (icon.empty() || !PathExists(icon)) {
        icon = executablePath;
        ReplaceNamePart(icon, L"Korvid.exe");
        note(entry.WriteString(L"DisplayIcon", icon));
        location = icon;
    }
    FolderOf(location);
    note(entry.WriteString(L"InstallLocation", location));

    note(entry.WriteDword(L"NoModify", 1));
    note(entry.WriteDword(L"NoRepair", 1));
    note(entry.WriteDword(L"Language", 0));
    note(entry.WriteString(L"Publisher", L"Pellaris"));

    // What package managers and the system's list of programs read besides: the command line that
    // asks nothing (the interactive one waits for an answer nobody gives in an unattended run), the
    // size and the date of this setup, and the home page.
    note(entry.WriteString(L"QuietUninstallString", QuietUninstallCommandLine(executablePath)));
    note(entry.WriteDword(L"EstimatedSize", InstalledFilesKib(executablePath)));
    SYSTEMTIME today;
    GetLocalTime(&today);
    note(entry.WriteString(L"InstallDate", InstallDateText(today)));
    note(entry.WriteString(L"URLInfoAbout", GetMessageText(IDS_HOMEURL)));
    LogRegistryChange(L"wrote the entry in the list of installed programs:", HKEY_LOCAL_MACHINE, kUninstallEntryKey,
                      nullptr, written);
}
