#pragma once
// The user's shell-integration choices: which archive types the archiver opens, the shortcuts and
// the shell-extension options; their persistence under the product key (or the portable settings
// file) and their transfer to and from the setup dialog's check boxes.

#include <windows.h>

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

// Check boxes of the setup dialog; OptionsToDialog also sets which boxes are enabled.
void OptionsToDialog(HWND dialog, const IntegrationOptions& options);
void OptionsFromDialog(HWND dialog, IntegrationOptions& options);
