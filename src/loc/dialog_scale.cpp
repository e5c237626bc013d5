/*
 * Window-free arithmetic behind dialog scaling. It parses the SIZE percentages, scales single
 * lengths with clamping, and places the scaled dialog rectangle inside a work area.
 */
#include "loc/dialog_scale.h"

#include <cstdint>
#include <cwchar>

#include "util/number_text.h"

namespace {

const int64_t kLargestCoordinate = 1 << 20;

}  // namespace

bool ParseDialogScale(const wchar_t* text, DialogScale& scale)
{
    const wchar_t* asterisk = wcschr(text, L'*');
    if (!asterisk) return false;
    // The horizontal number is read from the text's start and the vertical one after the first
    // asterisk; "120*110" gives 120 and 110.
    int horizontal = static_cast<int>(ParseInt(text));
    int vertical = static_cast<int>(ParseInt(asterisk + 1));
    if (horizontal <= 0 || vertical <= 0) return false;
    if (horizontal == 100 && vertical == 100) return false;
    scale.horizontal = horizontal;
    scale.vertical = vertical;
    return true;
}

int ScaleByPercent(int value, int percent)
{
    // A translator's percentage can be any number; the product must not overflow.
    int64_t scaled = static_cast<int64_t>(value) * percent / 100;
    if (scaled > kLargestCoordinate) return kLargestCoordinate;
    if (scaled < -kLargestCoordinate) return -kLargestCoordinate;
    return static_cast<int>(scaled);
}

RECT ScaledDialogRect(const RECT& window, const RECT& client, const DialogScale& scale, const RECT& workArea)
{
    int windowWidth = window.right - window.left;
    int windowHeight = window.bottom - window.top;
    int clientWidth = client.right - client.left;
    int clientHeight = client.bottom - client.top;
    // Only the client area scales; the frame keeps its size. E.g. a window 300 wide with client
    // 290 at 150% becomes 435 + 10 = 445 wide, and left shifts by (300 - 445) / 2 = -72.
    int width = ScaleByPercent(clientWidth, scale.horizontal) + (windowWidth - clientWidth);
    int height = ScaleByPercent(clientHeight, scale.vertical) + (windowHeight - clientHeight);
    int left = window.left + (windowWidth - width) / 2;
    int top = window.top + (windowHeight - height) / 2;
    // Screens left of or above the primary one have negative coordinates: the dialog's own
    // monitor bounds it, not the origin.
    if (left + width > workArea.right) left = workArea.right - width;
    if (top + height > workArea.bottom) top = workArea.bottom - height;
    if (left < workArea.left) left = workArea.left;
    if (top < workArea.top) top = workArea.top;
    return RECT{left, top, left + width, top + height};
}
