#pragma once
// The Windows 11 context-menu package, installed and removed through its own installer.

// Installing does not wait for the installer; removing waits for it (bounded).
void RunContextMenuPackageInstaller(bool install, bool extAll);
