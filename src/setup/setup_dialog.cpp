/*
 * Runs the setup dialog "SETUPDLG". Initialisation fills the boxes from PresetChoices, clicks on
 * the shell-extension box keep the enabled states in step, and OK reads the boxes back and passes
 * them to ApplySetupChoices before ending with 1. Cancel ends with 0 and changes nothing. Whether
 * integration succeeded is kept in integrationApplied_ after the dialog closes.
 */
#include "setup/setup_dialog.h"

#include <richedit.h>

#include <string>

#include "dialog_ids.h"
#include "integration/integration_options.h"
#include "loc/dialog_resources.h"
#include "loc/message_box.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "setup/context_items_dialog.h"
#include "setup/option_boxes.h"
#include "setup/setup_choices.h"
#include "util/os_version.h"

namespace {

// The notice about the Windows 11 menu is shown once per run, however often the box is unchecked.
bool g_cascadeNoticeShown = false;

// Three spaces, then a space before each of the five texts, so the first line starts four spaces
// in, like the sixth after its line break; the IDs from IDS_INSTHELP1 to IDS_INSTHELP5 must be
// consecutive.
std::wstring InformationText()
{
    std::wstring text = L"   ";
    for (uint32_t id = IDS_INSTHELP1; id <= IDS_INSTHELP5; ++id) {
        text += L' ';
        text += GetMessageText(id);
    }
    text += L"\r\n    ";
    text += GetMessageText(IDS_INSTHELP6);
    return text;
}

}  // namespace

SetupDialog::SetupDialog() : ModalDialog(L"SETUPDLG", L"HELPIntegrationSettings") {}

INT_PTR SetupDialog::Show() { return Run(nullptr); }

bool SetupDialog::OnInit(LPARAM)
{
    SetDlgItemTextW(Window(), IDC_SETUPINFO, InformationText().c_str());

    OptionsToDialog(Window(), PresetChoices());

    SetForegroundWindow(Window());
    SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(GetDialogResources().dialogIcon));
    // The rich-edit info box gets the dialog's face colour as its background.
    SendDlgItemMessageW(Window(), IDC_SETUPINFO, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    return true;
}

bool SetupDialog::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        Confirm();
        break;
    case IDCANCEL:
        End(0);
        break;
    case IDC_SHELLEXT:
        RefreshEnabledBoxes();
        break;
    case IDC_SHELLCASCADED:
        CascadedBoxClicked();
        break;
    case IDC_ASSOCALL:
        ToggleAllAssociations();
        break;
    case IDC_SETCONTEXTMENU: {
        ContextItemsDialog items;
        // A ticked cascade box hides the top-level column in the items dialog. Its result is not
        // used: its OK has already written and saved the items.
        items.Show(Window(), IsChecked(IDC_SHELLCASCADED));
        break;
    }
    default:
        break;
    }
    return true;
}

void SetupDialog::Confirm()
{
    IntegrationOptions options;
    OptionsFromDialog(Window(), options);
    integrationApplied_ = ApplySetupChoices(options);
    // The message is shown while the dialog still exists, so it has an owner.
    if (!integrationApplied_) ReportIntegrationRefused();
    End(1);
}

void SetupDialog::ReportIntegrationRefused()
{
    ShowMessage(Window(), GetMessageText(IDS_INTEGRATIONREFUSED), GetMessageText(IDS_UNINSTTITLE),
                MB_OK | MB_ICONERROR);
}

void SetupDialog::ToggleAllAssociations()
{
    bool allChecked = true;
    // The IDs from IDC_ASSOCKBX to IDC_ASSOC001 are taken as one contiguous range, and IDs without
    // a control are not counted. If every existing box is ticked, all are unticked; otherwise all
    // are ticked.
    for (int id = IDC_ASSOCKBX; id <= IDC_ASSOC001; ++id) {
        if (GetDlgItem(Window(), id) && !IsChecked(id)) {
            allChecked = false;
            break;
        }
    }
    for (int id = IDC_ASSOCKBX; id <= IDC_ASSOC001; ++id) Check(id, !allChecked);
}

// Reading and writing back ticks the same boxes and recomputes the enabled states from what they
// now show.
void SetupDialog::RefreshEnabledBoxes()
{
    IntegrationOptions options;
    OptionsFromDialog(Window(), options);
    OptionsToDialog(Window(), options);
}

void SetupDialog::CascadedBoxClicked()
{
    // IsChecked reads the state after the click, so the notice appears only when the box has just
    // been unticked.
    if (g_cascadeNoticeShown || !IsWindows11OrLater() || IsChecked(IDC_SHELLCASCADED)) return;
    ShowMessage(Window(), GetMessageText(IDS_SINGLETOPITEM), GetMessageText(IDS_UNINSTTITLE),
                MB_OK | MB_ICONINFORMATION);
    g_cascadeNoticeShown = true;
}
