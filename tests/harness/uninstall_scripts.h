#pragma once
// Where the uninstall runs leave the scripts that delete the tool: each in a folder of its own in
// the Temp folder of the system's Windows folder, named "Kbx$Uninstall<process id>.<number>".

#include <string>
#include <vector>

namespace harness {

std::wstring UninstallScriptsFolder();
// The names of the script folders there now.
std::vector<std::wstring> UninstallScripts();
// The names of the entries named as the scripts are ("Kbx$Uninstall...") in any folder, such as
// a temporary folder the tool must not use.
std::vector<std::wstring> UninstallScriptsIn(const std::wstring& folder);

}  // namespace harness
