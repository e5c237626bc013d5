#include "integration/app_path.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_keys.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/registry_access.h"
#include "util/format_text.h"

namespace {

const int kMajorVersion = 7;
const int kMinorVersion = 12;
const int kBetaRelease = 1;

void WriteAppPathValues(const std::wstring& archiver, const std::wstring& folder)
{
    WriteString(HKEY_LOCAL_MACHINE, kAppPathKey, L"", archiver);
    WriteString(HKEY_LOCAL_MACHINE, kAppPathKey, L"Path", folder);
}

}  // namespace

bool RegisterAppPath()
{
    const std::wstring archiver = ExecutableSiblingPath(L"Korvid.exe");
    std::wstring folder = archiver;
    FolderOf(folder);

    if (WriteString(HKEY_LOCAL_MACHINE, kAppPathKey, L"", archiver) == ERROR_ACCESS_DENIED) return false;
    WriteString(HKEY_LOCAL_MACHINE, kAppPathKey, L"Path", folder);
    SetRegistryView(true);
    WriteAppPathValues(archiver, folder);
    SetRegistryView(false);
    return true;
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
    FormatText(version, L"%d.%02d", kMajorVersion, kMinorVersion);
    FormatText(release, L" %s %d", GetMessageText(IDS_BETA), kBetaRelease);
    FormatText(platform, L" (%s)", GetMessageText(IDS_64BIT));
    return version + release + platform;
}
