#pragma once
// The arithmetic of scaling a dialog by the percentages of its SIZE entry.

#include <windows.h>

struct DialogScale {
    int horizontal = 100;
    int vertical = 100;
};

// Reads "horizontal*vertical". False (and no scale) without an asterisk, when either number is not
// above 0, or when both are 100.
bool ParseDialogScale(const wchar_t* text, DialogScale& scale);

// value * percent / 100 with truncation toward zero, the product formed without overflow. Results
// are clamped to +-1,048,576 pixels, far beyond any screen, so that sums with them cannot overflow.
int ScaleByPercent(int value, int percent);

// The window rectangle of a dialog whose client area is scaled, keeping its frame: centred on the
// old centre, then moved as far as needed to lie inside the work area (the work area's top-left
// corner wins when the dialog is larger).
RECT ScaledDialogRect(const RECT& window, const RECT& client, const DialogScale& scale, const RECT& workArea);
