#include "setup/uninstall_entry.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "resource_ids.h"
#include "settings/registry_access.h"
#include "util/format_text.h"

namespace {

void WriteEntryString(const wchar_t* name, const std::wstring& value)
{
    WriteString(HKEY_LOCAL_MACHINE, kUninstallEntryKey, name, value);
}

void WriteEntryDword(const wchar_t* name, DWORD value)
{
    WriteDword(HKEY_LOCAL_MACHINE, kUninstallEntryKey, name, value);
}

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
    WriteEntryString(L"DisplayName", displayName);
    WriteEntryString(L"DisplayVersion", VersionNumberText());
    WriteEntryDword(L"VersionMajor", KORVID_VERSION_MAJOR);
    WriteEntryDword(L"VersionMinor", KORVID_VERSION_MINOR);
    WriteEntryString(L"UninstallString", UninstallCommandLine(executablePath));

    std::wstring location = executablePath;
    std::wstring icon;
    ReadStringValue(HKEY_LOCAL_MACHINE, kUninstallEntryKey, L"DisplayIcon", icon, L"");
    // A path followed by an icon index names nothing as a whole and is replaced too.
    if (icon.empty() || !PathExists(icon)) {
        icon = executablePath;
        ReplaceNamePart(icon, L"Korvid.exe");
        WriteEntryString(L"DisplayIcon", icon);
        location = icon;
    }
    FolderOf(location);
    WriteEntryString(L"InstallLocation", location);

    WriteEntryDword(L"NoModify", 1);
    WriteEntryDword(L"NoRepair", 1);
    WriteEntryDword(L"Language", 0);
    WriteEntryString(L"Publisher", L"Pellaris");
}
