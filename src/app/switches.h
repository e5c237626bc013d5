#pragma once
// Reads the switches of one command line into the run state. The first pass (the installer's
// command line) honours only the silent family, "extall" and "log"; the second decides the job.
// A second pass whose switches (the silent family and "log" not counted) hold not one job or
// known switch sets the exit code for an invalid command line, and no job runs.

void ParseSwitches(const wchar_t* text, bool firstPass);

// The first pass: the installer's command line, left in the environment variable "sfxcmd". A value
// of 1024 characters or more is ignored whole.
void ReadInstallerSwitches();
