#pragma once
// The run's log as the administrator reads it: opened when -log asked for it, its first lines
// (who, where, on what) and its last (the exit code).

// Opens the log the switches asked for: their path, or a new time-stamped file in the system's
// temporary folder. Writes the command lines.
void OpenRequestedRunLog();
// Account, elevation, Windows version and the Windows 11 decision, where the settings live. COM
// must be initialised (the Windows 11 decision may ask the management service).
void LogRunContext();
void LogRunEnd(int exitCode);
