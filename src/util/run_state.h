#pragma once
// The switches and results of this run, shared by start-up, the setup front end and the
// uninstaller.

#include <string>

struct RunState {
    bool setupMode = false;
    bool uninstallMode = false;
    bool msiMode = false;
    int silentLevel = 0;  // 1 silent; 0 and 2 interactive
    bool extAll = false;
    std::wstring initPreset;  // at most 39 characters
    int exitCode = 0;

    bool IsSilent() const { return silentLevel == 1; }
};

// The process-wide record; tests may assign a fresh one.
RunState& GetRunState();
