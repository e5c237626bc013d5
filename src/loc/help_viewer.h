#pragma once
// The program's help: the compiled help file opened at a topic through the system's HTML Help
// engine, which is loaded from the system folder on first use and never unloaded.

#include <windows.h>

#include <functional>
#include <string>

// The signature of the engine's HtmlHelpW.
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The address of a topic inside the help file: the file, "::/html/", the topic up to its last
// "#", ".htm", and the anchor from that "#" on.
std::wstring BuildHelpAddress(const std::wstring& helpFile, const std::wstring& topic);

class HelpViewer {
public:
    // The system's engine, and the help file beside the program (or in the language folder).
    HelpViewer();
    // engineName: a file in the system folder exporting HtmlHelpW; locateHelpFile: gives the help
    // file's path when the engine is first found.
    HelpViewer(std::wstring engineName, std::function<std::wstring()> locateHelpFile);

    // Opens the topic, or the table of contents for an empty topic. Failures end silently; when the
    // first failure happens with a path that the ANSI code page cannot represent, the request is
    // repeated once with the file's short path, which then serves every later request.
    void ShowTopic(const std::wstring& topic);

    bool EngineLoaded() const { return engine_ != nullptr; }
    const std::wstring& HelpFilePath() const { return helpFilePath_; }

private:
    std::wstring engineName_;
    std::function<std::wstring()> locateHelpFile_;
    HMODULE engine_ = nullptr;
    HtmlHelpFunction htmlHelp_ = nullptr;
    std::wstring helpFilePath_;
    bool shortPathTried_ = false;
};

// The process-wide viewer; tests may assign another.
HelpViewer& GetHelpViewer();

void ShowHelpTopic(const std::wstring& topic);
