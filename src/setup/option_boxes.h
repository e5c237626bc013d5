#pragma once
// The integration choices shown in the setup dialog's check boxes and read back from them.

#include <windows.h>

#include "integration/integration_options.h"

// Ticks the boxes from the record and sets which of them are enabled: the shell-extension box only
// where integration is allowed, its menu options only with the shell extension, the classic-menu
// choice only on Windows 11.
void OptionsToDialog(HWND dialog, const IntegrationOptions& options);
// The record from the boxes; extAll is never a box and reads false.
void OptionsFromDialog(HWND dialog, IntegrationOptions& options);
