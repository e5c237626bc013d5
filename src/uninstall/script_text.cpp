#include "uninstall/script_text.h"

#include "fs/entry_moves.h"
#include "fs/second_attempt.h"

const wchar_t kScriptToolVariable[] = L"KbxUninstallTool";
const wchar_t kScriptToolStartVariable[] = L"KbxUninstallToolStart";
const wchar_t kScriptLanguageFileVariable[] = L"KbxUninstallLanguageFile";
const wchar_t kScriptInstallFolderVariable[] = L"KbxUninstallFolder";
const wchar_t kScriptFileVariable[] = L"KbxUninstallScript";
const wchar_t kScriptFolderVariable[] = L"KbxUninstallScriptFolder";
const wchar_t kMovedToolName[] = L"Uninstall.exe";

namespace {

const int kToolDeleteAttempts = 5;

std::string Narrow(const wchar_t* name)
{
    std::string text;
    for (const wchar_t* c = name; *c; ++c) text.push_back(static_cast<char>(*c));
    return text;
}

// Quoted, the expanded value is one argument whatever "&", "|", "<", ">" or "^" it holds.
std::string Quoted(const wchar_t* variable) { return "\"%" + Narrow(variable) + "%\""; }

}  // namespace

std::string SelfDeleteScriptText(bool silent)
{
    const std::string tool = Quoted(kScriptToolVariable);
    // Without a form that starts exactly the tool, it is not started at all.
    const std::string startable = "if defined " + Narrow(kScriptToolStartVariable) + " ";
    const std::string start = Quoted(kScriptToolStartVariable);
    std::string text = startable + start + " /wait\r\n";
    for (int i = 0; i < kToolDeleteAttempts; ++i) {
        text += "del " + tool + "\r\n";
        text += "if not exist " + tool + " goto done\r\n";
    }
    text += ":done\r\n";
    if (!silent) text += "if exist " + tool + " " + startable + start + " /warning\r\n";
    text += "del " + Quoted(kScriptLanguageFileVariable) + "\r\n";
    text += "rd " + Quoted(kScriptInstallFolderVariable) + "\r\n";
    text += "del " + Quoted(kScriptFileVariable) + "\r\n";
    return text;
}

std::string PrivateFolderScriptText()
{
    // The file cannot be deleted while the process that runs it is still ending; each "wait" run
    // gives it two seconds more.
    const int kRounds = 3;
    const std::string tool = "\"%~dp0" + Narrow(kMovedToolName) + "\"";
    std::string text;
    for (int i = 0; i < kRounds; ++i) {
        text += tool + " /wait\r\n";
        text += "del /f /a " + tool + "\r\n";
        text += "if not exist " + tool + " goto done\r\n";
    }
    text += ":done\r\n";
    // Only files of the folder: a subfolder, which nobody but an administrator could have put in it,
    // is never gone through. The script itself is the last to go.
    text += "del /f /a /q \"%~dp0*\"\r\n";
    return text;
}

bool FormWithoutPercent(const std::wstring& path, std::wstring& out)
{
    if (path.empty()) return false;
    if (path.find(L'%') == std::wstring::npos) {
        out = path;
        return true;
    }
    std::wstring shortPath;
    if (!ShortPathOf(path, shortPath) || shortPath.find(L'%') != std::wstring::npos) return false;
    out = shortPath;
    return true;
}

namespace {

// The interpreter starts programs by their plain path only, where path parsing would make
// "Korvid \Uninstall.exe" into the neighbour "Korvid\Uninstall.exe".
bool Startable(const std::wstring& path)
{
    return !path.empty() && path.find(L'%') == std::wstring::npos && !PlainFormNamesAnother(path) &&
           path.compare(0, 4, L"\\\\?\\") != 0;
}

}  // namespace

bool StartablePath(const std::wstring& path, std::wstring& out)
{
    if (Startable(path)) {
        out = path;
        return true;
    }
    std::wstring shortPath;
    if (!ShortPathOf(path, shortPath) || !Startable(shortPath)) return false;
    out = shortPath;
    return true;
}

bool IsPlainCommandLineText(const std::wstring& text)
{
    for (wchar_t c : text) {
        if (c < 0x20 || c == L'"' || c == L'%' || c == L'^' || c == L'!') return false;
    }
    return !text.empty();
}
