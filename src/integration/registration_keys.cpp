/*
 * Defines the two machine key texts, each an absolute path under HKEY_LOCAL_MACHINE.
 */
#include "integration/registration_keys.h"

const wchar_t kUninstallEntryKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
const wchar_t kAppPathKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe";
