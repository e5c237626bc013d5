#include "app/switches.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "fs/path.h"
#include "fs/second_attempt.h"
#include "loc/message_box.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "util/command_line.h"
#include "util/format_text.h"
#include "util/run_state.h"
#include "util/text_buffer.h"
#include "util/text_compare.h"

namespace {

const size_t kMaxPresetLength = 39;
const DWORD kSfxCommandCapacity = 1024;
const DWORD kWaitMilliseconds = 2000;

bool StartsWithKeyword(const std::wstring& name, const wchar_t* keyword)
{
    return CompareTextNoCaseN(name.c_str(), keyword, wcslen(keyword)) == 0;
}

wchar_t UpperChar(wchar_t c)
{
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(c))));
}

// -s, -s<digit>...: silent unless the digit is followed by an I, which asks for an interactive run.
bool ReadSilentSwitch(const std::wstring& name, RunState& state)
{
    if (name.empty() || UpperChar(name[0]) != L'S') return false;
    if (name.size() > 1 && !IsAsciiDigit(name[1])) return false;
    bool interactive = name.size() > 2 && UpperChar(name[2]) == L'I';
    state.silentLevel = interactive ? 2 : 1;
    return true;
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The installer's command line lies in the user's environment, while the run may write with an
// administrator's rights. A path from there may only name a file on a local fixed drive: a pipe
// (\\.\pipe\...), a device or a share would connect the run to a server of the user's choosing,
// which could then act with the run's rights.
bool IsLocalFixedDrivePath(const std::wstring& path)
{
    // "X:\" and a name: neither "\\?\" nor "\\.\" nor a UNC path nor a path relative to a folder.
    if (path.size() < 4 || !IsDriveLetter(path[0]) || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/'))
        return false;
    if (PlainFormNamesDevice(path)) return false;
    const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_FIXED;
}

// -log or -log=PATH; a later one replaces an earlier one. A path from the installer's command line
// that is not on a local fixed drive asks for no log at all.
bool ReadLogSwitch(const std::wstring& name, RunState& state, bool firstPass)
{
    if (!StartsWithKeyword(name, L"log")) return false;
    if (name.size() > 3 && name[3] != L'=') return false;
    state.logRequested = true;
    state.logPath = name.size() > 3 ? name.substr(4) : std::wstring();
    state.logPathFromEnvironment = firstPass;
    if (firstPass && !state.logPath.empty() && !IsLocalFixedDrivePath(state.logPath)) {
        state.logRequested = false;
        state.logPath.clear();
    }
    return true;
}

void ShowWarningMessage()
{
    std::wstring text = GetMessageText(IDS_UNINSTALLCOMPLETED);
    text += L"\n";
    // The text may come from a language file: only its placeholder is filled.
    text += FillMessageText(GetMessageText(IDS_UNINSTALLSHOULDDELETE), ExecutablePath().c_str());
    ShowMessage(nullptr, text.c_str(), GetMessageText(IDS_UNINSTALLKBX),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace

SwitchVerdict ParseSwitches(const wchar_t* text, bool firstPass)
{
    RunState& state = GetRunState();
    SwitchVerdict verdict;
    const size_t length = wcslen(text);
    size_t position = 0;
    std::wstring token;
    int switchCount = 0;
    int knownCount = 0;

    while (NextCommandLineToken(text, length, position, token)) {
        if (token.empty() || (token[0] != L'-' && token[0] != L'/')) continue;
        const std::wstring name = token.substr(1);

        // Like the silent family, never counted: it asks only for a record of the run.
        if (ReadLogSwitch(name, state, firstPass)) continue;
        if (ReadSilentSwitch(name, state)) continue;
        ++switchCount;
        if (StartsWithKeyword(name, L"extall")) {
            state.extAll = true;
            ++knownCount;
            continue;
        }
        if (firstPass) continue;

        bool known = true;
        if (StartsWithKeyword(name, L"setup")) {
            state.setupMode = true;
        } else if (StartsWithKeyword(name, L"msi")) {
            state.msiMode = true;
        } else if (StartsWithKeyword(name, L"init")) {
            state.initPreset = name.substr(4, kMaxPresetLength);
        } else if (StartsWithKeyword(name, L"wait")) {
            Sleep(kWaitMilliseconds);
        } else if (StartsWithKeyword(name, L"warning")) {
            ShowWarningMessage();
        } else if (StartsWithKeyword(name, L"preview")) {
            verdict.preview = true;
        } else {
            // "noexplorer" has no effect beyond being counted and known.
            known = StartsWithKeyword(name, L"noexplorer");
        }
        if (known) {
            ++knownCount;
        } else {
            if (!verdict.notUnderstood.empty()) verdict.notUnderstood += L' ';
            verdict.notUnderstood += token;
        }
    }
    state.uninstallMode = !firstPass && switchCount == 0;
    if (firstPass) return SwitchVerdict();
    // Another installer system's switches (/quiet, /VERYSILENT, /x, -silent) must not pass for a
    // run that did its job: a deployment tool would report success while nothing happened. The
    // installer's own line carries its own switches and is not judged.
    verdict.refused = switchCount > 0 && knownCount == 0;
    return verdict;
}

void ReadInstallerSwitches()
{
    wchar_t sfxCommand[kSfxCommandCapacity];
    sfxCommand[0] = 0;
    DWORD length = GetEnvironmentVariableW(L"sfxcmd", sfxCommand, kSfxCommandCapacity);
    if (length >= kSfxCommandCapacity) sfxCommand[0] = 0;
    ParseSwitches(sfxCommand, true);
}
