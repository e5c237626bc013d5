#include "setup/completion_dialog.h"

#include <shellapi.h>

#include "dialog_ids.h"
#include "fs/path.h"
#include "integration/shortcut_names.h"
#include "loc/dialog_controls.h"
#include "loc/dialog_resources.h"
#include "loc/help_viewer.h"
#include "loc/language_folder.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "util/desktop_shell_open.h"
#include "util/os_version.h"

namespace {

const wchar_t kParagraphEnd[] = L"\r\n\r\n";

// The setup runs in the installation folder, so the current folder names it.
std::wstring InformationText()
{
    std::wstring folder;
    CurrentFolder(folder);
    std::wstring text = GetMessageText(IDS_INSTINFOFOLDER);
    text += L":\r\n";
    text += folder;
    text += kParagraphEnd;
    if (IsWindows11OrLater()) {
        text += GetMessageText(IDS_INSTINFOASSOCIATE);
        text += kParagraphEnd;
    }
    text += GetMessageText(IDS_INSTINFOSETTINGS);
    text += kParagraphEnd;
    return text;
}

// The setup runs elevated, perhaps as another account than the desktop's: what it opened itself
// would run so too (and the archiver could not take files dragged from the user's windows). The
// desktop's shell opens it as the user; only where there is none does the setup open it itself.
bool ShellOpen(const std::wstring& file, const std::wstring& folder)
{
    if (OpenThroughDesktopShell(file, folder)) return true;
    HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, L"", SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

bool OpenProgramDocument(const std::wstring& name, bool skipLanguageFolder)
{
    std::wstring path = ExecutableSiblingPath(name);
    if (!skipLanguageFolder) path = ResolveLanguagePath(path);
    // Started from the desktop's shell, the program would otherwise run in that shell's folder.
    std::wstring folder;
    CurrentFolder(folder);
    return ShellOpen(path, folder);
}

CompletionDialog::CompletionDialog() : ModalDialog(L"DONEDLG", nullptr) {}

INT_PTR CompletionDialog::Show() { return Run(nullptr); }

bool CompletionDialog::OnInit(LPARAM)
{
    const DialogResources& resources = GetDialogResources();
    SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(resources.dialogIcon));
    SendDlgItemMessageW(Window(), IDC_THANKS, WM_SETFONT, reinterpret_cast<WPARAM>(resources.boldFont), 0);
    SetDialogControlText(Window(), IDC_DONEINFO, InformationText().c_str());
    // The first tab stop would take the focus and, were it a button, the default: Enter would then
    // open a document instead of closing the dialog.
    SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Window(), IDOK)), TRUE);
    return false;
}

bool CompletionDialog::OnCommand(int id)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
        End(1);
        break;
    case IDC_WHATSNEW: {
        // The name comes from the language file: it may name one file of the folder, nothing else.
        const std::wstring name = HarmlessFileName(GetMessageText(IDS_WHATSNEWNAME));
        if (!name.empty()) OpenProgramDocument(name, false);
        break;
    }
    case IDC_RUNKORVID:
        OpenProgramDocument(L"Korvid.exe", true);
        break;
    case IDC_VIEWHELP:
        ShowHelpTopic(L"");
        break;
    case IDC_VIEWLICENSE:
        OpenProgramDocument(L"License.txt", false);
        break;
    case IDC_HOMEPAGE:
        // An address, not a file of the program's folder.
        ShellOpen(GetMessageText(IDS_HOMEURL), std::wstring());
        break;
    default:
        break;
    }
    return true;
}
