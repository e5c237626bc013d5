#pragma once
// The Windows 11 context-menu package, installed and removed through its own installer.

// Installing does not wait for the installer; removing waits for it (bounded). The user's setting
// "NewContextMenu" follows only a run whose installer was started.
void RunContextMenuPackageInstaller(bool install, bool extAll);
