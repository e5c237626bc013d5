#pragma once
// Shell shortcut files (.lnk). Needs COM initialised on the calling thread.

#include <string>

// Creates the shortcut, or updates an existing one, which keeps the properties not set here (its
// hot key and show command). Empty description, arguments or working folder are left unset; an
// empty icon path clears the icon. True when the file was saved.
bool WriteShortcutFile(const std::wstring& target, const std::wstring& shortcutFile, const std::wstring& workingFolder,
                       const std::wstring& description, const std::wstring& iconPath, const std::wstring& arguments);

// The target path the shortcut stores (as saved, not resolved: the target need not exist). False
// when the file is not a shortcut or names no file-system target.
bool ReadShortcutTarget(const std::wstring& shortcutFile, std::wstring& target);
