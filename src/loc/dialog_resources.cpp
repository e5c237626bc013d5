/*
 * Holds the shared dialog handles in one static and gives the font height, e.g. 144 dpi gives 144
 * * -12 / 96 = -18, caching the first successful dpi read.
 */
#include "loc/dialog_resources.h"

DialogResources& GetDialogResources()
{
    static DialogResources resources;
    return resources;
}

int GetDialogFontHeight()
{
    static int verticalDpi = 0;
    if (verticalDpi == 0) {
        HDC screen = GetDC(nullptr);
        if (!screen) return 0;
        verticalDpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return verticalDpi * -12 / 96;
}
