#pragma once
// Handles shared by every dialog of the run: the program icon and the bold heading font.

#include <windows.h>

struct DialogResources {
    HICON dialogIcon = nullptr;
    HFONT boldFont = nullptr;
};

DialogResources& GetDialogResources();

// The bold dialog font's height for the screen: -12 at 96 dots per inch, scaled. 0 when the screen
// cannot be asked; the next call then asks again.
int GetDialogFontHeight();
