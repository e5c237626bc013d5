// Message boxes shown through ShowMessage, read and closed like a user would: from the main thread
// while a worker thread waits in the box.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "loc/language_table.h"
#include "loc/message_box.h"

namespace {

const int kMessageTextId = 0xFFFF;  // the static text of a message box

struct ShownBox {
    bool found = false;
    std::wstring text;
    LONG exStyle = 0;
    LONG textStyle = 0;
    int result = 0;
};

HWND FindOwnMessageBox(const wchar_t* caption)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        HWND box = FindWindowW(L"#32770", caption);
        DWORD process = 0;
        if (box) GetWindowThreadProcessId(box, &process);
        if (box && process == GetCurrentProcessId() && IsWindowVisible(box)) return box;
        Sleep(10);
    }
    return nullptr;
}

ShownBox ShowAndRead(const wchar_t* text, const wchar_t* caption, UINT flags)
{
    ShownBox shown;
    std::thread worker([&] { shown.result = ShowMessage(nullptr, text, caption, flags); });
    HWND box = FindOwnMessageBox(caption);
    if (box) {
        shown.found = true;
        shown.exStyle = GetWindowLongW(box, GWL_EXSTYLE);
        HWND label = GetDlgItem(box, kMessageTextId);
        wchar_t buffer[512] = L"";
        GetWindowTextW(label, buffer, 512);
        shown.text = buffer;
        shown.textStyle = GetWindowLongW(label, GWL_STYLE);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    worker.join();
    return shown;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { GetLanguageTable() = LanguageTable(); }
    void TearDown() override { GetLanguageTable() = LanguageTable(); }
};

TEST_F(MessageBoxTest, LeftToRightLanguageShowsTheBoxAsAsked)
{
    ShownBox shown = ShowAndRead(L"Korvid has been removed.", L"Uninstall Korvid (ltr)", MB_OK | MB_ICONINFORMATION);
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(shown.text, L"Korvid has been removed.");
    EXPECT_EQ(shown.result, IDOK);
    EXPECT_EQ(shown.textStyle & SS_RIGHT, 0);
    EXPECT_EQ(shown.exStyle & WS_EX_RTLREADING, 0);
    EXPECT_EQ(shown.exStyle & WS_EX_LAYOUTRTL, 0);
}

// Wine draws every box left to right and left-aligned whatever MB_RIGHT and MB_RTLREADING say,
// so the right-to-left case is checked by the flags the box is asked for, and by the box still
// showing its text and returning the button.
TEST_F(MessageBoxTest, RightToLeftLanguageAsksForRightAlignedRightToLeftReading)
{
    GetLanguageTable().SetRightToLeft(true);
    EXPECT_EQ(MessageBoxFlagsFor(MB_OK), static_cast<UINT>(MB_OK | MB_RIGHT | MB_RTLREADING));
    EXPECT_EQ(MessageBoxFlagsFor(MB_YESNO | MB_ICONQUESTION),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | 0x180000));
    ShownBox shown = ShowAndRead(L"\u05E9\u05DC\u05D5\u05DD", L"Uninstall Korvid (rtl)", MB_OK);
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(shown.text, L"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(shown.result, IDOK);
}

TEST_F(MessageBoxTest, LeftToRightLanguageKeepsTheFlags)
{
    EXPECT_EQ(MessageBoxFlagsFor(MB_OK | MB_ICONINFORMATION), static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(MessageBoxFlagsFor(MB_YESNO | MB_RIGHT), static_cast<UINT>(MB_YESNO | MB_RIGHT));
}

}  // namespace
