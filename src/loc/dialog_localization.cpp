/*
 * Translates a dialog from the language table in a fixed order. Control texts come first, then the
 * whole window is resized from its SIZE entry and kept inside the monitor's work area, then the
 * caption is set, and last every child control is moved and resized. All lookups use narrow keys
 * "$dialog:item" built from wide names. Frame sizes are measured before the resize and reused when
 * the controls are placed.
 */
#include "loc/dialog_localization.h"

#include <cstring>
#include <string>

#include "loc/dialog_controls.h"
#include "loc/dialog_scale.h"
#include "loc/language_table.h"
#include "loc/message_key_table.h"
#include "util/encoding.h"
#include "util/format_text.h"

namespace {

const size_t kKeyCapacity = 80;
const size_t kControlTextCapacity = 1024;
const size_t kSizeTextCapacity = 512;
const size_t kCaptionCapacity = 1024;
const int kMaxChildren = 512;

// The narrow language-file key (or key prefix) of a dialog item, at most 79 characters.
void MakeDialogKey(const wchar_t* dialogName, const wchar_t* itemName, char (&key)[kKeyCapacity])
{
    std::wstring wideKey;
    // E.g. dialog "FIND" and item "CAPTION" give "$FIND:CAPTION"; an empty item gives the prefix
    // "$FIND:".
    FormatText(wideKey, L"$%s:%s", dialogName, itemName);
    if (wideKey.size() > kKeyCapacity - 1) wideKey.resize(kKeyCapacity - 1);
    WideToAnsi(wideKey.c_str(), key, kKeyCapacity);
}

// Rows with id 0 name no control and are skipped. The prefix ends with its colon, so "$FIND:" does
// not also match keys of a dialog "FINDALL". A key with no text in the table leaves that control's
// resource text as it was.
void SetControlTexts(HWND dialog, const wchar_t* dialogName)
{
    char prefix[kKeyCapacity];
    MakeDialogKey(dialogName, L"", prefix);
    size_t prefixLength = strlen(prefix);
    const LanguageTable& table = GetLanguageTable();
    for (const MessageKeyRow& row : kMessageKeyTable) {
        if (row.id == 0 || strncmp(row.key, prefix, prefixLength) != 0) continue;
        wchar_t text[kControlTextCapacity];
        if (table.FindText(row.key, text, kControlTextCapacity)) SetDlgItemTextW(dialog, static_cast<int>(row.id), text);
    }
}

// Places one control at its scaled position. The left frame is taken as half the frame width
// and the bottom frame as the system's dialog frame.
void ScaleControl(HWND control, const RECT& dialogWindow, int frameWidth, int topFrame, bool mirrored,
                  const DialogScale& scale)
{
    RECT r;
    GetWindowRect(control, &r);
    // In a right-to-left dialog, client x runs from the right edge leftwards.
    int fromLeft = mirrored ? dialogWindow.right - frameWidth / 2 - r.right : r.left - frameWidth / 2 - dialogWindow.left;
    // Example: dialog left 100, frame width 8 and control left 120 give 120 - 4 - 100 = 16 client
    // pixels, which becomes 24 at 150%.
    int x = ScaleByPercent(fromLeft, scale.horizontal);
    int y = ScaleByPercent(r.top - topFrame - dialogWindow.top, scale.vertical);
    int width = ScaleByPercent(r.right - r.left, scale.horizontal);
    int height = ScaleByPercent(r.bottom - r.top, scale.vertical);
    // The low two style bits give the combo type. For drop-down types, the height passed to
    // SetWindowPos also sets how far the list drops, so the scaled dropped height is added.
    if (IsComboBoxWindow(control) && (GetWindowLongW(control, GWL_STYLE) & 3) != CBS_SIMPLE) {
        RECT dropped{};
        SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        height += ScaleByPercent(dropped.bottom - dropped.top, scale.vertical);
    }
    SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void ScaleControls(HWND dialog, int frameWidth, int frameHeight, const DialogScale& scale)
{
    RECT window;
    GetWindowRect(dialog, &window);
    // The vertical frame less the bottom frame, which is the title bar and top frame, e.g. 32 - 3
    // = 29.
    int topFrame = frameHeight - GetSystemMetrics(SM_CYDLGFRAME);
    bool mirrored = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    HWND first = GetWindow(dialog, GW_CHILD);
    HWND child = first;
    // Walks the children in z-order and stops at the list's end, after kMaxChildren windows, or
    // when the walk returns to the first child.
    for (int count = 0; child && count < kMaxChildren; ++count) {
        ScaleControl(child, window, frameWidth, topFrame, mirrored, scale);
        child = GetWindow(child, GW_HWNDNEXT);
        if (child == first) break;
    }
}

// The work area of the monitor that shows most of the dialog; the primary one's when that cannot
// be had.
RECT WorkAreaOf(HWND dialog)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

}  // namespace

// Keys are cut to 79 characters, so item names alike up to that length share one entry.
bool FindDialogText(const wchar_t* dialogName, const wchar_t* itemName, wchar_t* buffer, size_t capacity)
{
    char key[kKeyCapacity];
    MakeDialogKey(dialogName, itemName, key);
    return GetLanguageTable().FindText(key, buffer, capacity);
}

void LocalizeDialog(HWND dialog, const wchar_t* dialogName)
{
    SetControlTexts(dialog, dialogName);

    DialogScale scale;
    wchar_t sizeText[kSizeTextCapacity];
    // A missing or unparsable SIZE entry, or "100*100", leaves scaled false; neither the window
    // nor its controls then change size.
    bool scaled = FindDialogText(dialogName, L"SIZE", sizeText, kSizeTextCapacity) && ParseDialogScale(sizeText, scale);

    RECT window;
    RECT client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Measured on the unscaled window and handed to ScaleControls after the resize.
    int frameWidth = (window.right - window.left) - client.right;
    int frameHeight = (window.bottom - window.top) - client.bottom;
    if (scaled) {
        RECT target = ScaledDialogRect(window, client, scale, WorkAreaOf(dialog));
        UINT flags = SWP_NOZORDER | SWP_NOOWNERZORDER;
        // Only centred dialogs keep their centre; the others keep their top-left corner.
        if ((GetWindowLongPtrW(dialog, GWL_STYLE) & DS_CENTER) == 0) flags |= SWP_NOMOVE;
        SetWindowPos(dialog, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                     flags);
    }

    wchar_t caption[kCaptionCapacity];
    if (FindDialogText(dialogName, L"CAPTION", caption, kCaptionCapacity)) SetWindowTextW(dialog, caption);

    // ScaleControls reads the dialog's rectangle again, so control offsets are taken against the
    // resized window.
    if (scaled) ScaleControls(dialog, frameWidth, frameHeight, scale);
}

// Adds only the layout bit and keeps the other extended styles. Left-to-right languages leave the
// window untouched.
void ApplyRightToLeftLayout(HWND window)
{
    if (!GetLanguageTable().IsRightToLeft()) return;
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
}
