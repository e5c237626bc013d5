#pragma once
// The last steps of the uninstall run: the tool leaves the install folder before its process ends,
// and a hidden batch script deletes what is left of it once it has exited.

#include <string>

// The tool's way out of the install folder: a private folder of its own (script_folder.h), into
// which the running file is moved. A running program's file cannot be deleted, but it can be
// renamed within its volume; moved out, it no longer keeps the install folder, which the run can
// then remove itself, so that nothing touches that folder once the process has ended.
struct ToolExit {
    std::wstring folder;  // the private folder
    std::wstring tool;    // the tool's file in it
};

// Makes the private folder and moves the running tool's file into it. False, with the tool where it
// was and no folder left, when no folder can be made or the move is refused (another volume, the
// file held without delete sharing); the log says why.
bool MoveToolOut(const std::wstring& toolPath, ToolExit& exit);

// Starts the hidden script in the private folder that deletes the moved tool once its process has
// ended, then the folder's files and the folder. When it cannot be started, both are handed to the
// system for deletion at the next restart.
void StartPrivateFolderScript(const ToolExit& exit);

// Where the tool could not be moved: writes the script into a folder of its own that only
// administrators and SYSTEM can change (script_folder.h) and starts it hidden through the system's
// own command interpreter, without waiting; the paths reach it in its environment
// (script_text.h). It deletes the tool, its language file and the install folder after the tool
// has exited. The install folder has no trailing backslash. Failures are not reported: the tool and
// the folder then stay.
void StartSelfDeleteScript(const std::wstring& toolPath, const std::wstring& installFolder, bool silent);
