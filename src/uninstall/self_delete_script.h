#pragma once
// The last step of the uninstall run: a hidden batch script that deletes the tool, its language file
// and the install folder once the tool has exited, and then itself and its folder.

#include <string>

// Writes the script into a folder of its own that only administrators and SYSTEM can change
// (script_folder.h) and starts it hidden through the system's own command interpreter, without
// waiting; the paths reach it in its environment (script_text.h). The install folder has no
// trailing backslash. Failures are not reported: the tool and the folder then stay.
void StartSelfDeleteScript(const std::wstring& toolPath, const std::wstring& installFolder, bool silent);
