// Reports the bold dialog font's height for the screen this process sees, negated, as its exit code.
#include <windows.h>

#include "loc/dialog_resources.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return -GetDialogFontHeight(); }
