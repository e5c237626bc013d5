#pragma once
// The archiver's application path, the icon theme's shell-extension icon and the product's
// version text.

#include <string>

// Writes the archiver's path and folder in the own and in the 32-bit registry view. False when the
// first write is refused for lack of rights.
bool RegisterAppPath();
// Deletes the key in both views, as RegisterAppPath wrote it.
void UnregisterAppPath();
// The theme's icon when it names an existing file, else empty.
std::wstring ThemeIconPath();
std::wstring ProductVersionText();
