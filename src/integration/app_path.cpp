#include "integration/app_path.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "util/format_text.h"

namespace {

const wchar_t* ViewText() { return RegistryView() != 0 ? L" (32-bit view)" : L""; }

// False when the first write is refused for lack of rights; the second would be refused too.
bool WriteAppPathValues(const std::wstring& archiver, const std::wstring& folder)
{
    KeyWriter appPath(HKEY_LOCAL_MACHINE, kAppPathKey);
    const LONG program = appPath.WriteString(L"", archiver);
    if (program == ERROR_ACCESS_DENIED) return false;
    const LONG written = FirstFailure(program, appPath.WriteString(L"Path", folder));
    LogRegistryChange(std::wstring(L"wrote the application path") + ViewText(), HKEY_LOCAL_MACHINE, kAppPathKey,
                      nullptr, written);
    return true;
}

void DeleteAppPathKey()
{
    LogRegistryChange(std::wstring(L"removed the application path") + ViewText(), HKEY_LOCAL_MACHINE, kAppPathKey,
                      nullptr, DeleteKey(HKEY_LOCAL_MACHINE, kAppPathKey));
}

}  // namespace

bool RegisterAppPath()
{
    const std::wstring archiver = ExecutableSiblingPath(L"Korvid.exe");
    std::wstring folder = archiver;
    FolderOf(folder);

    if (!WriteAppPathValues(archiver, folder)) return false;
    SetRegistryView(true);
    WriteAppPathValues(archiver, folder);
    SetRegistryView(false);
    return true;
}

void UnregisterAppPath()
{
    DeleteAppPathKey();
    // Setup wrote both views. Where they are one key (Windows 7 and later) this finds nothing
    // left; where the 32-bit view is a key of its own (XP x64, Server 2003, Vista) it takes that.
    SetRegistryView(true);
    DeleteAppPathKey();
    SetRegistryView(false);
}

std::wstring ThemeIconPath()
{
    std::wstring icon;
    ReadStringValueUser(L"Interface\\Themes", L"ShellExtIcon", icon, L"");
    if (!icon.empty() && !PathExists(icon)) return std::wstring();
    return icon;
}

std::wstring ProductVersionText()
{
    std::wstring version;
    std::wstring release;
    std::wstring platform;
    FormatText(version, L"%d.%02d", KORVID_VERSION_MAJOR, KORVID_VERSION_MINOR);
    FormatText(release, L" %s %d", GetMessageText(IDS_BETA), KORVID_VERSION_RELEASE);
    FormatText(platform, L" (%s)", GetMessageText(IDS_64BIT));
    return version + release + platform;
}
