#pragma once
// The run's log as the administrator reads it: opened when -log asked for it, its first lines
// (who, where, on what) and its last (the exit code).

// Opens the log the switches asked for: their path, or a new time-stamped file in the system's
// temporary folder. Writes the command lines.
void OpenRequestedRunLog();
// Account, elevation, Windows version and the Windows 11 decision. COM must be initialised (the
// Windows 11 decision may ask the management service).
void LogRunContext();
// Where the settings live. Only once the run lock is held: the settings file is read on first use,
// and read before the lock it could be what a run this one waited for has since written over.
void LogSettingsPlace();
void LogRunEnd(int exitCode);
