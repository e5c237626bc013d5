#include "app/run_report.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "app/switches.h"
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
#include "util/run_summary.h"
#include "util/text_compare.h"
#include "util/time_stamp.h"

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


// The version the tool's own version resource names (the one Explorer shows for the file), so
// that the log says which build ran even when a copy of another one was started by its old path.
std::wstring ToolVersionText()
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(self, found) : 0;
    // The resource begins with its length, value length and type (three WORDs) and the key
    // "VS_VERSION_INFO" with its terminator; the fixed part follows on a 32-bit boundary.
    const size_t fixedAt = (3 * sizeof(WORD) + sizeof(L"VS_VERSION_INFO") + 3) & ~static_cast<size_t>(3);
    VS_FIXEDFILEINFO info = {};
    if (data == nullptr || size < fixedAt + sizeof(info)) return L"unknown";
    std::memcpy(&info, data + fixedAt, sizeof(info));
    if (info.dwSignature != static_cast<DWORD>(VS_FFI_SIGNATURE)) return L"unknown";
    std::wstring text = NumberText(HIWORD(info.dwFileVersionMS)) + L"." + NumberText(LOWORD(info.dwFileVersionMS)) +
                        L"." + NumberText(HIWORD(info.dwFileVersionLS));
    if (LOWORD(info.dwFileVersionLS) != 0) text += L"." + NumberText(LOWORD(info.dwFileVersionLS));
    return text;
}

// 2026-12-14 00:41:02, local time: the date the lines' own time of day lacks.
std::wstring LocalDateTimeText()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::wstring text = NumberText(now.wYear) + L"-";
    AppendPaddedNumber(text, now.wMonth, 2);
    text += L'-';
    AppendPaddedNumber(text, now.wDay, 2);
    text += L' ';
    AppendTimeOfDay(text, now);
    return text;
}

// Who runs the tool and on what: what an administrator asks first of a run that went wrong on one
// machine only. Needs no COM: the Windows 11 decision, which may ask the management service,
// follows once the run has its apartment.
void LogRunHead(const RunState& state)
{
    const wchar_t* job = state.setupMode ? L"setup" : state.uninstallMode ? L"uninstall" : L"run";
    LogLine(L"Korvid Uninstall.exe " + ToolVersionText() + L", " + job + L" started " + LocalDateTimeText() +
            L", process " + NumberText(GetCurrentProcessId()) + L": " + ExecutablePath());
    LogLine(std::wstring(L"command line: ") + GetCommandLineW());
    std::wstring installer;
    LogLine(L"installer's command line (sfxcmd): " +
            (ReadEnvironmentVariable(L"sfxcmd", installer) ? installer : std::wstring(L"none")));
    LogLine(std::wstring(L"silent: ") + YesNo(state.IsSilent()));
    const Elevation elevation = ProcessElevation();
    LogLine(L"account: " + ProcessAccountName() + L", elevated: " +
            (elevation == Elevation::Elevated      ? L"yes"
             : elevation == Elevation::NotElevated ? L"no"
                                                   : L"unknown"));
    const OSVERSIONINFOW version = ReadOsVersionRecord();
    std::wstring windows = L"Windows " + NumberText(version.dwMajorVersion) + L"." +
                           NumberText(version.dwMinorVersion) + L" build " + NumberText(version.dwBuildNumber);
    if (version.szCSDVersion[0] != L'\0') windows += std::wstring(L" ") + version.szCSDVersion;
    LogLine(windows);
}

}  // namespace

LogOpening OpenRequestedRunLog()
{
    const RunState& state = GetRunState();
    if (!state.logRequested) return LogOpening::NotAsked;
    RunLog& log = GetRunLog();
    if (state.logPath.empty()) {
        log.Open(SystemTemporaryFolder() + DefaultLogName(state.setupMode), true);
    } else if (!state.logPathFromEnvironment) {
        if (!log.Open(FullPath(state.logPath), false)) return LogOpening::NamedFileUnopenable;
    } else if (IsPlainLogName(state.logPath)) {
        log.Open(FullPath(state.logPath), true);
    }
    if (!log.IsOpen()) return LogOpening::Skipped;
    LogRunHead(state);
    return LogOpening::Opened;
}

void LogCommandLineVerdict(const SwitchVerdict& verdict)
{
    if (verdict.refused) {
        LogLine(L"command line refused: not one job or switch of this program among its switches; not understood: " +
                verdict.notUnderstood + L"; nothing was done");
    } else if (!verdict.notUnderstood.empty()) {
        LogLine(L"switches not understood, ignored: " + verdict.notUnderstood);
    }
}

void LogRunContext()
{
    if (!LogWanted()) return;
    LogLine(std::wstring(L"counted as Windows 11 (modern context menu): ") + YesNo(IsWindows11OrLater()));
}

void LogSettingsPlace()
{
    if (!LogWanted()) return;
    SettingsStore& store = GetSettingsStore();
    LogLine(store.IsPortable() ? L"settings: portable file " + store.IniPath()
                               : std::wstring(L"settings: registry, HKEY_CURRENT_USER\\Software\\Korvid"));
}

void LogRunSummary()
{
    if (!LogWanted()) return;
    LogLine(L"summary: " + NumberText(SummaryCount(SummaryItem::TypeGivenBack)) + L" archive types given back, " +
            NumberText(SummaryCount(SummaryItem::GiveBackFailed)) + L" give-backs failed");
    LogLine(L"summary: " + NumberText(SummaryCount(SummaryItem::FileDeleted)) + L" installed files deleted, " +
            NumberText(SummaryCount(SummaryItem::FileParked)) + L" parked for deletion at the restart, " +
            NumberText(SummaryCount(SummaryItem::FileLeft)) + L" left");
}

void LogRunEnd(int exitCode)
{
    LogLine(L"exit code " + NumberText(static_cast<uint64_t>(static_cast<unsigned>(exitCode))));
}
