// The completion dialog shown in this process (not on Windows 11).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialog_ids.h"
#include "harness/own_strings.h"
#include "harness/tool_install.h"
#include "modal_driver.h"
#include "resource_ids.h"
#include "setup/completion_dialog.h"
#include "util/run_state.h"

namespace {

using harness::OwnString;

class Completion : public testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryW(MAX_PATH, previousFolder_);
        GetRunState() = RunState();
    }
    void TearDown() override
    {
        SetCurrentDirectoryW(previousFolder_);
        GetRunState() = RunState();
    }

private:
    wchar_t previousFolder_[MAX_PATH] = {};
};

}  // namespace

TEST_F(Completion, NamesTheCurrentFolderAndTheSettingsParagraph)
{
    const std::wstring folder = harness::FreshFolder(L"completion folder");
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    std::wstring shown;
    ModalDriver driver({[&](HWND dialog) {
        shown = ControlText(dialog, IDC_DONEINFO);
        ModalDriver::Click(dialog, IDOK);
    }});
    CompletionDialog dialog;
    EXPECT_EQ(1, dialog.Show());
    EXPECT_EQ(OwnString(IDS_INSTINFOFOLDER) + L":\r\n" + folder + L"\r\n\r\n" + OwnString(IDS_INSTINFOSETTINGS) +
                  L"\r\n\r\n",
              shown);
}

TEST_F(Completion, EscapeAndCloseEndItWithOne)
{
    for (int id : {IDCANCEL, IDOK}) {
        ModalDriver driver({[id](HWND dialog) { SendMessageW(dialog, WM_COMMAND, id, 0); }});
        CompletionDialog dialog;
        EXPECT_EQ(1, dialog.Show());
        EXPECT_EQ(0, driver.Cancelled());
    }
}

// Enter closes the dialog: the focus and the default are on OK, not on a button that opens a
// document and leaves the dialog open. The folder text is reached from OK with the tab key.
TEST_F(Completion, OpensWithFocusOnOkAndTheTextAsATabStop)
{
    int focus = 0;
    LRESULT defaultId = 0;
    int afterOk = 0;
    LONG infoStyle = 0;
    ModalDriver driver({[&](HWND dialog) {
        focus = GetDlgCtrlID(GetFocus());
        defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        afterOk = GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDOK), FALSE));
        infoStyle = GetWindowLongW(GetDlgItem(dialog, IDC_DONEINFO), GWL_STYLE);
        // What the dialog manager does with Enter.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    }});
    CompletionDialog dialog;
    EXPECT_EQ(1, dialog.Show());
    EXPECT_EQ(0, driver.Cancelled()) << "Enter left the dialog open";
    EXPECT_EQ(IDOK, focus);
    EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), defaultId);
    EXPECT_EQ(IDC_DONEINFO, afterOk);
    EXPECT_NE(0, infoStyle & WS_TABSTOP);
    EXPECT_NE(0, infoStyle & ES_READONLY);
}
