#pragma once
// Reads the switches of one command line into the run state. The first pass (the installer's
// command line) honours only the silent family and "extall"; the second decides the job.

void ParseSwitches(const wchar_t* text, bool firstPass);

// The first pass: the installer's command line, left in the environment variable "sfxcmd". A value
// of 1024 characters or more is ignored whole.
void ReadInstallerSwitches();
