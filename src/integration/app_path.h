#pragma once
// The archiver's application path, the icon theme's shell-extension icon and the product's
// version text.

#include <string>

// False when the first write is refused for lack of rights.
bool RegisterAppPath();
// The theme's icon when it names an existing file, else empty.
std::wstring ThemeIconPath();
std::wstring ProductVersionText();
