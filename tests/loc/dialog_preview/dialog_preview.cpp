// Shows one of the program's dialogs the way the program fills it, for a screenshot:
//   dialog_preview NAME RECTFILE
// writes the dialog's window rectangle (left top width height) to RECTFILE once it is painted,
// and closes the dialog five seconds later.

#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <string>

#include "dialog_ids.h"
#include "fs/system_library.h"
#include "loc/dialog_common.h"
#include "loc/dialog_resources.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "util/unique_resource.h"

namespace {

// Timer ids. The report timer fires after one second and writes the rectangle; the close timer
// ends the dialog after five seconds.
const UINT_PTR kReportTimer = 1;
const UINT_PTR kCloseTimer = 2;

// wWinMain sets these before creating the dialog, and PreviewProc and its helpers read them.
const wchar_t* g_dialogName = L"";
std::wstring g_rectFile;
// The UniqueGdiObject in wWinMain owns this font and lives until DialogBoxParamW returns, so the
// font outlasts the dialog that uses it.
HFONT g_boldFont = nullptr;

std::wstring SetupInfoText()
{
    // The text is three spaces, then IDS_INSTHELP1 to IDS_INSTHELP5, each after one more space,
    // then a line break, four spaces and IDS_INSTHELP6. The loop relies on those five ids being
    // consecutive.
    std::wstring text = L"   ";
    for (uint32_t id = IDS_INSTHELP1; id <= IDS_INSTHELP5; ++id) text += std::wstring(L" ") + GetMessageText(id);
    return text + L"\r\n    " + GetMessageText(IDS_INSTHELP6);
}

std::wstring DoneInfoText()
{
    return std::wstring(GetMessageText(IDS_INSTINFOFOLDER)) + L":\r\nC:\\Program Files\\Korvid\r\n\r\n" +
           GetMessageText(IDS_INSTINFOASSOCIATE) + L"\r\n\r\n" + GetMessageText(IDS_INSTINFOSETTINGS) + L"\r\n\r\n";
}

void FillAsTheProgramDoes(HWND dialog)
{
    // Any name other than the three below gets its template content only.
    std::wstring name = g_dialogName;
    if (name == L"SETUPDLG") {
        SetDlgItemTextW(dialog, IDC_SETUPINFO, SetupInfoText().c_str());
        // A wParam of 0 makes the rich edit take the colour in lParam as its background, here the
        // button face colour.
        SendDlgItemMessageW(dialog, IDC_SETUPINFO, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
        // Every id from IDC_ASSOCKBX to IDC_ASSOC001 is checked except IDC_ASSOCJAR, which assumes
        // the association boxes are numbered without gaps.
        for (int id = IDC_ASSOCKBX; id <= IDC_ASSOC001; ++id)
            if (id != IDC_ASSOCJAR) CheckDlgButton(dialog, id, BST_CHECKED);
        for (int id : {IDC_LINKPROGRAMS, IDC_SHELLEXT, IDC_SHELLCASCADED, IDC_SHELLICONS})
            CheckDlgButton(dialog, id, BST_CHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_SHELLLEGACYMENU), FALSE);
    } else if (name == L"DONEDLG") {
        SendDlgItemMessageW(dialog, IDC_THANKS, WM_SETFONT, reinterpret_cast<WPARAM>(g_boldFont), 0);
        SetDlgItemTextW(dialog, IDC_DONEINFO, DoneInfoText().c_str());
    } else if (name == L"SETUPCONTEXTITEMS") {
        // Every box in the first range is checked; all top-level boxes are cleared, and then only
        // two are checked again.
        for (int id = IDC_CONTEXTEXTRACTTO; id <= IDC_CONTEXTSFXOTHER; ++id) CheckDlgButton(dialog, id, BST_CHECKED);
        for (int id = IDC_CONTEXTTOPEXTRACT; id <= IDC_CONTEXTTOPADD; ++id) CheckDlgButton(dialog, id, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_CONTEXTTOPEXTRACTTO, BST_CHECKED);
        CheckDlgButton(dialog, IDC_CONTEXTTOPADD, BST_CHECKED);
        SetDlgItemTextW(dialog, IDC_CONTEXTALWAYSARC, L"*.iso");
    }
}

void ReportRect(HWND dialog)
{
    RECT r;
    GetWindowRect(dialog, &r);
    FILE* out = _wfopen(g_rectFile.c_str(), L"w");
    // If the file cannot be opened, nothing is written and the file does not appear.
    if (!out) return;
    fprintf(out, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    fclose(out);
}

INT_PTR CALLBACK PreviewProc(HWND dialog, UINT message, WPARAM first, LPARAM second)
{
    INT_PTR result = 0;
    // Any message that HandleCommonDialogMessage reports as handled returns the result it stored
    // and never reaches the switch.
    if (HandleCommonDialogMessage(dialog, message, first, second, g_dialogName, nullptr, &result)) return result;
    switch (message) {
    case WM_INITDIALOG:
        FillAsTheProgramDoes(dialog);
        SetTimer(dialog, kReportTimer, 1000, nullptr);
        SetTimer(dialog, kCloseTimer, 5000, nullptr);
        return TRUE;
    case WM_TIMER:
        // The report timer is killed first so the rectangle is written once; any other timer id
        // ends the dialog.
        if (first == kReportTimer) {
            KillTimer(dialog, kReportTimer);
            ReportRect(dialog);
        } else {
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_COMMAND:
        // OK or Cancel closes the dialog before the close timer fires.
        if (LOWORD(first) == IDOK || LOWORD(first) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // NAME and RECTFILE are both required; exit code 2 means they were not given.
    if (__argc < 3) return 2;
    g_dialogName = __wargv[1];
    g_rectFile = __wargv[2];
    // SETUPDLG holds a RichEdit20W control, whose class comes from riched20.dll, so the library
    // has to be loaded before the dialog is created. The handle is kept until wWinMain returns.
    UniqueModule richEdit(LoadSystemLibrary(L"riched20.dll"));
    // A bold "MS Shell Dlg" font, with its height from GetDialogFontHeight; only DONEDLG's
    // IDC_THANKS gets it.
    UniqueGdiObject boldFont(CreateFontW(GetDialogFontHeight(), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0,
                                         L"MS Shell Dlg"));
    g_boldFont = static_cast<HFONT>(boldFont.get());
    // The dialog name doubles as the resource name. DialogBoxParamW returns -1 when the dialog
    // cannot be created, which becomes exit code 1.
    INT_PTR shown = DialogBoxParamW(instance, g_dialogName, nullptr, PreviewProc, 0);
    return shown == -1 ? 1 : 0;
}
