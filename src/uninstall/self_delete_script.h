#pragma once
// The last step of the uninstall run: a hidden batch script in the temporary folder that deletes
// the tool, its language file and the install folder once the tool has exited, and then itself.

#include <string>

// The paths the script names, each as script bytes (script_text.h); an empty text leaves out the
// lines that would name that path.
struct SelfDeletePaths {
    std::string tool;
    std::string languageFile;
    std::string installFolder;
    std::string script;
};

// The script's text: lines ending in CR LF; without the "warning" line when silent.
std::string ComposeSelfDeleteScript(const SelfDeletePaths& paths, bool silent);

// Writes the script ("Kbx$Uninstall<process id>.<number>.bat" in the temporary folder) and starts
// it hidden through the interpreter named by COMSPEC, without waiting. The install folder has no
// trailing backslash. Failures are not reported: the tool and the folder then stay.
void StartSelfDeleteScript(const std::wstring& toolPath, const std::wstring& installFolder, bool silent);
