#pragma once
// A readable account of what setup integrated, read from the registry, the settings file and the
// shell folders: associations with the owners saved for them, classes, new-file templates, shell
// extension, shortcuts, the uninstall entry, App Paths and the product's settings.

#include <string>
#include <vector>

namespace harness {

// A few lines, each starting with its subject; the install folder is where the tool lies.
std::vector<std::wstring> IntegrationReport(const std::wstring& installFolder);

}  // namespace harness
