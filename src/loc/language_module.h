#pragma once
// The current resource module: the language module kbxlng.dll beside the executable when it could
// be loaded, else the program's own module. Dialogs, strings and the icon come from it.

#include <windows.h>

#include <string>

// Loads the language module (releasing one loaded before); ownModule serves when it is absent.
// The module is released again at process exit.
void LoadLanguageModule(HMODULE ownModule);
// Releases a loaded language module and makes the own module current; otherwise does nothing.
void FreeLanguageModule();

HMODULE LanguageModule();
HMODULE OwnModule();

// Loads the language file into the language table and settles the text direction: right to left
// when the file or the module says so, then for every window of the process.
void LoadLanguage(const std::wstring& fileName);

// The program icon "KBXICON" from the current resource module, else from the own module; null
// when neither has it. Shared: never destroyed.
HICON LoadProgramIcon();
