#pragma once
// The run's log as the administrator reads it: opened when -log asked for it, its first lines
// (when, which build, which process, who, on what), its closing summary and its last line (the
// exit code).

struct SwitchVerdict;

enum class LogOpening {
    NotAsked,
    Opened,
    // A log from the installer's command line, or the default one, that could not be made: the run
    // goes on without it.
    Skipped,
    // The file named with -log=PATH on the program's own command line cannot be opened.
    NamedFileUnopenable,
};

// Opens the log the switches asked for: their path, or a new time-stamped file in the system's
// temporary folder. Writes the head: date and time, the tool's version, the process id, both
// command lines, the account and its elevation, the Windows version.
LogOpening OpenRequestedRunLog();
// A refused command line, with the switches that were not understood; on an accepted line, the
// switches that were ignored.
void LogCommandLineVerdict(const SwitchVerdict& verdict);
// The Windows 11 decision. COM must be initialised (it may ask the management service).
void LogRunContext();
// Where the settings live. Only once the run lock is held: the settings file is read on first use,
// and read before the lock it could be what a run this one waited for has since written over.
void LogSettingsPlace();
// What the job changed, counted: archive types given back and give-backs that failed, installed
// files deleted, parked for the restart and left.
void LogRunSummary();
void LogRunEnd(int exitCode);
