#pragma once
// The per-extension records of earlier setups (the previous owner of each type, its new-file
// template, whether its key existed) when a portable settings file takes over from the registry.

// While the settings file is in use, adds to it every value of the user's registry keys
// "Setup\.<ext>" that the file does not hold yet, except the user's choice "Set", which the new
// file decides. Strings stay strings and numbers numbers; the registry keeps its copies.
void CarryExtensionRecordsIntoSettingsFile();
