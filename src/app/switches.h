#pragma once
// Reads the switches of one command line into the run state. The first pass (the installer's
// command line) honours only the silent family, "extall" and "log"; the second decides the job.
// A second pass whose switches (the silent family and "log" not counted) hold not one job or
// known switch refuses the line: the run ends with the code for an invalid command line, and no
// job runs.

#include <string>

struct SwitchVerdict {
    // Not one job or known switch among the counted switches of the program's own command line.
    bool refused = false;
    // "preview": tell what an uninstall would do, changing nothing. A job of its own, taken before
    // any other that the line names, so that a line meant to change nothing never does.
    bool preview = false;
    // The switches of that line this program does not know, as written, separated by blanks: what
    // the log names, so that an administrator sees which switch was not understood.
    std::wstring notUnderstood;
};

// The verdict of the first pass is always an accepted line: the installer's switches are its own.
SwitchVerdict ParseSwitches(const wchar_t* text, bool firstPass);

// The first pass: the installer's command line, left in the environment variable "sfxcmd". A value
// of 1024 characters or more is ignored whole.
void ReadInstallerSwitches();
