#pragma once
// The user's shell-integration choices: which archive types the archiver opens, the shortcuts and
// the shell-extension options, and their persistence under the product key (or the portable
// settings file).

#include "integration/archive_types.h"

struct IntegrationOptions {
    bool associate[kArchiveTypeCount] = {};
    bool linkDesktop = false;
    bool linkStartMenu = false;
    bool linkPrograms = false;
    bool shellExt = false;
    bool cascadedMenu = false;
    bool menuIcons = false;
    bool legacyMenu = false;
    bool extAll = false;  // handed on to the package installer; never saved
};

// Every field from the user's settings, with the defaults of a first run.
void LoadIntegrationOptions(IntegrationOptions& options);
// The 18 "Set" values, then the shortcut and shell-extension values; extAll is not saved.
void SaveIntegrationOptions(const IntegrationOptions& options);
