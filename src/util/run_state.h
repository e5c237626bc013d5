#pragma once
// The switches of this run, shared by start-up, the setup front end and the uninstaller, and the
// exit codes the run's steps hand back to the entry point.

#include <string>

// Exit codes, as the installer reads them after a setup run: done, the setup dialog cancelled, the
// associations and shortcuts not registered for lack of rights (the Win32 code for access denied).
// An uninstall run ends with 2 (the Win32 code for a file not found) when its list of installed
// files could not be read.
const int kExitDone = 0;
const int kExitCancelled = 1;
const int kExitListUnreadable = 2;
const int kExitAccessDenied = 5;
// The codes deployment tools know from installers: the user answered No, another setup or
// uninstall was still running after a wait (nothing was done), done with files left for the
// restart, and failed: the registrations are removed, but installed files are left (the system
// would not take them for the restart, or the list was gone), unlike 2, where nothing was removed.
const int kExitDeclined = 1602;
const int kExitFailed = 1603;
const int kExitAnotherRun = 1618;
const int kExitRestartNeeded = 3010;
// Switches of which not one is a job or a switch this program knows (another installer system's,
// such as /quiet or /VERYSILENT): nothing was done.
const int kExitInvalidCommandLine = 1639;
// The log named on the program's own command line cannot be opened: nothing was done, as an
// administrator who asked for the record of a run must not get a run without one.
const int kExitLogUnopenable = 1622;

struct RunState {
    bool setupMode = false;
    bool uninstallMode = false;
    bool msiMode = false;
    int silentLevel = 0;  // 1 silent; 0 and 2 interactive
    bool extAll = false;
    std::wstring initPreset;  // at most 39 characters
    // -log or -log=PATH, on either command line: a record of the run is asked for (PATH empty for
    // the default place).
    bool logRequested = false;
    std::wstring logPath;
    // The path came from the installer's command line, an environment variable the user can set.
    bool logPathFromEnvironment = false;

    bool IsSilent() const { return silentLevel == 1; }
};

// The process-wide record; tests may assign a fresh one.
RunState& GetRunState();
