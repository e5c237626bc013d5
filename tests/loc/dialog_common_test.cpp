// The common first step of the dialog procedures, on real dialogs: help for F1 and the Help
// button through the stand-in help engine, translation at initialisation.

#include <gtest/gtest.h>

#include "dialog_ids.h"
#include "fake_help_engine/fake_engine_client.h"
#include "loc/help_viewer.h"
#include "loc_test_support.h"

using namespace loc_test;

namespace {

// Each test starts with no language lines, so dialogs keep their resource text. The help viewer is
// pointed at the fake engine's control and the test's help file before any dialog is made.
class DialogCommonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseLanguageLines({});
        ASSERT_TRUE(engine_.Installed());
        helpFile_ = ExecutableSiblingPath(L"korvid.chm");
        // The lambda captures this copy by value, so the viewer's path source never refers back to
        // the fixture member.
        std::wstring helpFile = helpFile_;
        GetHelpViewer() = HelpViewer(L"korvid_test_help.ocx", [helpFile] { return helpFile; });
        GetHelpViewer().ShowTopic(L"");  // loads the engine, so that its record can be reset
        // The loading call of the line above would otherwise stay in the record, and every test's
        // count of engine calls would be one higher.
        engine_.Reset();
    }
    void TearDown() override
    {
        engine_.Reset();
        // Putting back a default viewer leaves neither this test's help file nor its engine in the
        // shared viewer for the next test.
        GetHelpViewer() = HelpViewer();
    }

    FakeEngine engine_{L"korvid_test_help.ocx"};
    std::wstring helpFile_;
};

// Builds what WM_HELP carries for F1 on a control: window context, the control's id from
// GetDlgCtrlID and its handle.
HELPINFO HelpFor(HWND control)
{
    HELPINFO info{};
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(control);
    info.hItemHandle = control;
    return info;
}

TEST_F(DialogCommonTest, F1InTheSetupDialogOpensItsTopic)
{
    TestDialog dialog(L"SETUPDLG", L"SETUPDLG", L"HELPIntegrationSettings");
    HELPINFO info = HelpFor(dialog.item(IDC_SHELLEXT));
    SendMessageW(dialog.get(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    std::vector<EngineCall> calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The address joins the help file, "::/html/", the dialog's topic and ".htm".
    EXPECT_EQ(calls[0].address, helpFile_ + L"::/html/HELPIntegrationSettings.htm");
}

TEST_F(DialogCommonTest, F1WithoutATopicIsConsumedAndOpensNothing)
{
    TestDialog dialog(L"DONEDLG", L"DONEDLG");
    HELPINFO info = HelpFor(dialog.item(IDOK));
    INT_PTR result = 0;
    // With no topic, WM_HELP is still reported as handled and its result is 1, so F1 stops here
    // instead of going on to the dialog's own procedure.
    EXPECT_TRUE(HandleCommonDialogMessage(dialog.get(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info), L"DONEDLG",
                                          nullptr, &result));
    EXPECT_EQ(result, 1);
    SendMessageW(dialog.get(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(engine_.Calls().empty());
}

TEST_F(DialogCommonTest, HelpButtonOpensTheTopicAndStillReachesTheDialog)
{
    TestDialog dialog(L"SETUPCONTEXTITEMS", L"SETUPCONTEXTITEMS", L"HELPContextItems");
    SendMessageW(dialog.item(IDHELP), BM_CLICK, 0, 0);
    std::vector<EngineCall> calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, helpFile_ + L"::/html/HELPContextItems.htm");
    // Opening help does not swallow the click: the dialog still records IDHELP as its one command.
    ASSERT_EQ(dialog.record().commands.size(), 1u);
    EXPECT_EQ(dialog.record().commands[0], IDHELP);
}

TEST_F(DialogCommonTest, OtherCommandsOpenNoHelp)
{
    TestDialog dialog(L"SETUPDLG", L"SETUPDLG", L"HELPIntegrationSettings");
    SendMessageW(dialog.item(IDC_ASSOCALL), BM_CLICK, 0, 0);
    EXPECT_TRUE(engine_.Calls().empty());
    ASSERT_EQ(dialog.record().commands.size(), 1u);
    EXPECT_EQ(dialog.record().commands[0], IDC_ASSOCALL);
}

TEST_F(DialogCommonTest, OnlyHelpIsHandledForTheDialog)
{
    TestDialog dialog(L"DONEDLG", nullptr);
    for (UINT message : {static_cast<UINT>(WM_SETFONT), static_cast<UINT>(WM_NOTIFY), static_cast<UINT>(WM_INITDIALOG),
                         static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_TIMER)}) {
        INT_PTR result = 0;
        EXPECT_FALSE(HandleCommonDialogMessage(dialog.get(), message, 0, 0, nullptr, nullptr, &result)) << message;
        // The result comes back as 1 even though each of these messages is reported as not
        // handled.
        EXPECT_EQ(result, 1) << message;
    }
}

TEST_F(DialogCommonTest, DialogWithoutANameIsNotTranslated)
{
    // The ":DIALOG" line starts the section for that dialog name, and the lines after it give the
    // caption and control texts by id.
    UseLanguageLines({L":DIALOG DONEDLG", L"CAPTION Fertig", L"IDOK Schlie\u00DFen"});
    TestDialog unnamed(L"DONEDLG", nullptr);
    EXPECT_EQ(unnamed.caption(), L"Korvid setup");
    EXPECT_EQ(unnamed.text(IDOK), L"OK");
    TestDialog named(L"DONEDLG", L"DONEDLG");
    EXPECT_EQ(named.caption(), L"Fertig");
    EXPECT_EQ(named.text(IDOK), L"Schlie\u00DFen");
}

}  // namespace
