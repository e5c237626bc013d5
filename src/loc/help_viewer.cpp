/*
 * Shows help through HtmlHelpW, set up lazily by HelpViewer. The first ShowTopic loads the engine,
 * resolves the function and asks locateHelpFile_ for the help path; later calls reuse all three.
 * Topics become addresses "file::/html/topic.htm#anchor". When the first display fails and the
 * path does not survive the ANSI code page, the viewer switches once to the short path and
 * retries. shortPathTried_ limits this to one attempt per viewer.
 */
#include "loc/help_viewer.h"

#include <utility>
#include <vector>

#include "fs/path.h"
#include "fs/system_library.h"
#include "loc/language_folder.h"
#include "util/encoding.h"

namespace {

const UINT kDisplayTopic = 0;  // HH_DISPLAY_TOPIC
const UINT kDisplayToc = 1;    // HH_DISPLAY_TOC

std::wstring DefaultHelpFilePath()
{
    return ResolveLanguagePath(ExecutableSiblingPath(L"korvid.chm"));
}

// The path as the ANSI code page gives it back; equal to the path when every character survives.
std::wstring AnsiRoundTrip(const std::wstring& path)
{
    std::string ansi;
    std::wstring back;
    WideToAnsi(path, ansi);
    AnsiToWide(ansi, back);
    return back;
}

// Empty when the file has no short path.
std::wstring ShortPathOf(const std::wstring& path)
{
    // With no buffer, the call returns the size needed including the terminator. The second call
    // returns the length without it, so a result not below needed means the path changed in
    // between.
    DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) return std::wstring();
    std::vector<wchar_t> buffer(needed);
    DWORD length = GetShortPathNameW(path.c_str(), buffer.data(), needed);
    if (length == 0 || length >= needed) return std::wstring();
    return std::wstring(buffer.data(), length);
}

}  // namespace

std::wstring BuildHelpAddress(const std::wstring& helpFile, const std::wstring& topic)
{
    size_t hash = topic.rfind(L'#');
    std::wstring base = hash == std::wstring::npos ? topic : topic.substr(0, hash);
    std::wstring anchor = hash == std::wstring::npos ? std::wstring() : topic.substr(hash);
    return helpFile + L"::/html/" + base + L".htm" + anchor;
}

HelpViewer::HelpViewer() : HelpViewer(L"hhctrl.ocx", DefaultHelpFilePath) {}

HelpViewer::HelpViewer(std::wstring engineName, std::function<std::wstring()> locateHelpFile)
    : engineName_(std::move(engineName)), locateHelpFile_(std::move(locateHelpFile))
{
}

void HelpViewer::ShowTopic(const std::wstring& topic)
{
    if (!engine_) engine_ = LoadSystemLibrary(engineName_);
    if (!htmlHelp_) {
        if (!engine_) return;
        htmlHelp_ = reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(engine_, "HtmlHelpW")));
        // The path is asked for on this branch even when the lookup of HtmlHelpW failed. A later
        // call retries the lookup and asks again.
        helpFilePath_ = locateHelpFile_();
        if (!htmlHelp_) return;
    }

    // Owned by the desktop, the help window outlives the dialog that opened it.
    HWND owner = GetDesktopWindow();
    HWND shown = topic.empty()
                     ? htmlHelp_(owner, helpFilePath_.c_str(), kDisplayToc, 0)
                     : htmlHelp_(owner, BuildHelpAddress(helpFilePath_, topic).c_str(), kDisplayTopic, 0);
    if (shown || shortPathTried_) return;

    shortPathTried_ = true;
    // A path that the ANSI code page keeps intact gains nothing from a short name, so the single
    // retry is spent without trying.
    if (AnsiRoundTrip(helpFilePath_) == helpFilePath_) return;
    std::wstring shortPath = ShortPathOf(helpFilePath_);
    if (shortPath.empty() || shortPath == helpFilePath_) return;
    helpFilePath_ = shortPath;
    ShowTopic(topic);
}

HelpViewer& GetHelpViewer()
{
    static HelpViewer viewer;
    return viewer;
}

void ShowHelpTopic(const std::wstring& topic)
{
    GetHelpViewer().ShowTopic(topic);
}
