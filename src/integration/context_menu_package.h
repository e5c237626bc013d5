#pragma once
// The Windows 11 context-menu package, installed and removed through its own installer.

#include <string>

// Installing does not wait for the installer; removing waits for it (bounded). The user's setting
// "NewContextMenu" follows only a run whose installer was started.
void RunContextMenuPackageInstaller(bool install, bool extAll);

// The installer a run would start: empty when integration is off or the package or its installer
// is not in the program's folder.
std::wstring ContextMenuPackageInstaller();
