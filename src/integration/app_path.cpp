/*
 * Registers and removes the archiver's application path through the registration table's rows. It
 * also reads the icon theme's shell-extension icon from the user's settings and builds the version
 * text from the version numbers and localized words.
 */
#include "integration/app_path.h"

#include <windows.h>

#include <vector>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/registration_table.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/registry_access.h"
#include "util/format_text.h"

bool RegisterAppPath()
{
    // The first row is written alone so that its result can stand for the rights of all the rows.
    const std::vector<RegistrationRow> rows = AppPathRows();
    // Refused for lack of rights, the other writes would be refused too.
    if (ApplyRow(rows.front()) == ERROR_ACCESS_DENIED) return false;
    // The remaining rows are written without looking at their results: once the first write got
    // through, the function reports success.
    ApplyRows(std::vector<RegistrationRow>(rows.begin() + 1, rows.end()));
    return true;
}

void UnregisterAppPath() { RemoveRows(AppPathRemovalRows()); }

std::wstring ThemeIconPath()
{
    std::wstring icon;
    ReadStringValueUser(L"Interface\\Themes", L"ShellExtIcon", icon, L"");
    // A theme value that names a missing file counts as no icon, while an unset value stays empty.
    if (!icon.empty() && !PathExists(icon)) return std::wstring();
    return icon;
}

std::wstring ProductVersionText()
{
    std::wstring version;
    std::wstring release;
    std::wstring platform;
    // %02d pads the minor number to two digits, so a minor number of 5 reads ".05".
    FormatText(version, L"%d.%02d", KORVID_VERSION_MAJOR, KORVID_VERSION_MINOR);
    FormatText(release, L" %s %d", GetMessageText(IDS_BETA), KORVID_VERSION_RELEASE);
    FormatText(platform, L" (%s)", GetMessageText(IDS_64BIT));
    return version + release + platform;
}
