#pragma once
// Files the self-extracting installer delivered beside itself, copied into the installation.

#include <string>

// Copies a portable settings file from the installer's folder, unless the user has one already.
// True when a file was copied: from then on the process's settings store serves it, even when
// something asked the store (and found the registry) before the file was there.
bool CopySetupSourceFiles();

// Copies the named file from the installer's folder (taken from "sfxname") into the current
// folder, never over an existing file, unless the user's data folder already holds it. False only
// when the installer's folder is known and lacks the file.
bool CopyFromSetupSource(const std::wstring& name);
