#include "app/run_report.h"

#include <windows.h>

#include <string>

#include "fs/path.h"
#include "settings/settings_store.h"
#include "settings/temp_folder.h"
#include "util/account.h"
#include "util/environment.h"
#include "util/number_text.h"
#include "util/os_version.h"
#include "util/os_version_record.h"
#include "util/run_log.h"
#include "util/run_state.h"
#include "util/text_compare.h"

namespace {

// Korvid-setup-20261213-174501-1234.log: runs of one second stay apart by their process id.
std::wstring DefaultLogName(bool setup)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::wstring name = setup ? L"Korvid-setup-" : L"Korvid-uninstall-";
    name += NumberText(now.wYear);
    AppendPaddedNumber(name, now.wMonth, 2);
    AppendPaddedNumber(name, now.wDay, 2);
    name += L'-';
    AppendPaddedNumber(name, now.wHour, 2);
    AppendPaddedNumber(name, now.wMinute, 2);
    AppendPaddedNumber(name, now.wSecond, 2);
    name += L'-' + NumberText(GetCurrentProcessId()) + L".log";
    return name;
}

std::wstring FullPath(const std::wstring& path)
{
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    if (size == 0 || size >= full.size()) return path;
    full.resize(size);
    return full;
}

const wchar_t* YesNo(bool value) { return value ? L"yes" : L"no"; }

// A path from the environment is the user's to set, while the run writes with an administrator's
// rights and the log repeats text of the user's (the command lines): it may only make a new file
// that no program would run, never write into one that is there.
bool IsPlainLogName(const std::wstring& path)
{
    // A colon past the drive would name a stream of another file.
    if (path.find(L':', 2) != std::wstring::npos) return false;
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || path.find_first_of(L"\\/", dot) != std::wstring::npos) return false;
    const std::wstring extension = path.substr(dot);
    return CompareTextNoCase(extension.c_str(), L".log") == 0 || CompareTextNoCase(extension.c_str(), L".txt") == 0;
}

}  // namespace

void OpenRequestedRunLog()
{
    const RunState& state = GetRunState();
    if (!state.logRequested) return;
    RunLog& log = GetRunLog();
    if (state.logPath.empty()) {
        log.Open(SystemTemporaryFolder() + DefaultLogName(state.setupMode), true);
    } else if (!state.logPathFromEnvironment) {
        log.Open(FullPath(state.logPath), false);
    } else if (IsPlainLogName(state.logPath)) {
        log.Open(FullPath(state.logPath), true);
    }
    if (!log.IsOpen()) return;
    LogLine(std::wstring(L"Uninstall.exe ") + (state.setupMode ? L"setup" : state.uninstallMode ? L"uninstall" : L"run") +
            L" started: " + ExecutablePath());
    LogLine(std::wstring(L"command line: ") + GetCommandLineW());
    std::wstring installer;
    if (ReadEnvironmentVariable(L"sfxcmd", installer)) LogLine(L"installer's command line (sfxcmd): " + installer);
    LogLine(std::wstring(L"silent: ") + YesNo(state.IsSilent()));
}

void LogRunContext()
{
    if (!LogWanted()) return;
    const Elevation elevation = ProcessElevation();
    LogLine(L"account: " + ProcessAccountName() + L", elevated: " +
            (elevation == Elevation::Elevated      ? L"yes"
             : elevation == Elevation::NotElevated ? L"no"
                                                   : L"unknown"));
    const OSVERSIONINFOW version = ReadOsVersionRecord();
    LogLine(L"Windows " + NumberText(version.dwMajorVersion) + L"." + NumberText(version.dwMinorVersion) +
            L" build " + NumberText(version.dwBuildNumber) + L"; counted as Windows 11 (modern context menu): " +
            YesNo(IsWindows11OrLater()));
}

void LogSettingsPlace()
{
    if (!LogWanted()) return;
    SettingsStore& store = GetSettingsStore();
    LogLine(store.IsPortable() ? L"settings: portable file " + store.IniPath()
                               : std::wstring(L"settings: registry, HKEY_CURRENT_USER\\Software\\Korvid"));
}

void LogRunEnd(int exitCode)
{
    LogLine(L"exit code " + NumberText(static_cast<uint64_t>(static_cast<unsigned>(exitCode))));
}
