// The built tool with a language file beside it, as a translated product is installed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/path.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/window_probe.h"

using harness::RunningProgram;

namespace {

// Language files are written as UTF-16LE with a byte-order mark, as translators' editors save them.
bool WriteLanguageFile(const std::wstring& folder, const std::wstring& text)
{
    return harness::WriteFileBytes(JoinPath(folder, L"uninstall.lng"), harness::Utf16LeWithMark(text));
}

// What the test reads from the box: the caption, the text of its Static control and the extended
// style, which shows whether the layout is mirrored.
struct ShownBox {
    std::wstring caption;
    std::wstring text;
    LONG exStyle = 0;
};

// Runs the tool with -warning, reads its box and closes it.
bool ShowWarning(const std::wstring& tool, ShownBox& shown)
{
    // The sfxcmd entry is given no value, so the run starts from -warning alone.
    RunningProgram program(tool, L"-warning", {{L"sfxcmd", std::nullopt}});
    // #32770 is the class of a standard dialog box; the wait lasts up to 15 seconds.
    HWND box = harness::WaitForWindow(program.ProcessId(), L"#32770", 15000);
    if (!box) return false;
    harness::WindowInfo info = harness::ReadWindow(box);
    shown.caption = info.caption;
    shown.text = info.TextOf(L"Static");
    shown.exStyle = info.exStyle;
    // Only after OK is pressed can the tool end, and the run counts only if it then exits with 0.
    harness::PressButton(box, IDOK);
    return program.WaitForExit(10000) && program.ExitCode() == 0;
}

}  // namespace

TEST(LanguageFile, WarningTextsComeFromTheLanguageFile)
{
    std::wstring folder = harness::FreshFolder(L"language-texts");
    std::wstring tool = harness::InstallTool(folder);
    ASSERT_FALSE(tool.empty());
    ASSERT_TRUE(WriteLanguageFile(folder,
                                  L"Korvid language file\r\n"
                                  L"***messages***\r\n"
                                  L"; a comment line\r\n"
                                  L"IDS_UNINSTALLKBX  \"Korvid entfernen\"\r\n"
                                  L"IDS_UNINSTALLCOMPLETED Korvid wurde entfernt.\r\n"
                                  L"IDS_UNINSTALLSHOULDDELETE \"Bitte %s l\x00F6schen.\"\r\n"));
    ShownBox shown;
    ASSERT_TRUE(ShowWarning(tool, shown));
    EXPECT_EQ(L"Korvid entfernen", shown.caption);
    // The completed message and the delete request are joined by a newline, and %s becomes the
    // tool's path: "Bitte %s löschen." turns into "Bitte " + tool + " löschen.".
    EXPECT_EQ(L"Korvid wurde entfernt.\nBitte " + tool + L" l\x00F6schen.", shown.text);
    EXPECT_EQ(0, shown.exStyle & WS_EX_LAYOUTRTL);
}

TEST(LanguageFile, StrayConversionsInATranslationCannotSteerTheFormatting)
{
    std::wstring folder = harness::FreshFolder(L"language-format");
    std::wstring tool = harness::InstallTool(folder);
    ASSERT_FALSE(tool.empty());
    ASSERT_TRUE(WriteLanguageFile(folder, L"***messages***\r\n"
                                          L"IDS_UNINSTALLSHOULDDELETE %n%n%n %s %s %d %x%x%x%x %ls 100%%\r\n"));
    ShownBox shown;
    ASSERT_TRUE(ShowWarning(tool, shown));
    const std::wstring expectedTail = L"%n%n%n " + tool + L"  %d %x%x%x%x %ls 100%";
    // The box text starts with another message, so only its end is compared.
    ASSERT_GE(shown.text.size(), expectedTail.size());
    EXPECT_EQ(expectedTail, shown.text.substr(shown.text.size() - expectedTail.size()));
}

TEST(LanguageFile, RightToLeftLanguageMirrorsTheBox)
{
    std::wstring folder = harness::FreshFolder(L"language-rtl");
    std::wstring tool = harness::InstallTool(folder);
    ASSERT_FALSE(tool.empty());
    // The :DIRECTION RTL line mirrors the box, and an unquoted value is taken whole as the
    // caption.
    ASSERT_TRUE(WriteLanguageFile(folder, L"***messages***\r\n:DIRECTION RTL\r\n"
                                          L"IDS_UNINSTALLKBX \x05D4\x05E1\x05E8\x05D4\r\n"));
    ShownBox shown;
    ASSERT_TRUE(ShowWarning(tool, shown));
    EXPECT_EQ(L"\x05D4\x05E1\x05E8\x05D4", shown.caption);
    EXPECT_NE(0, shown.exStyle & WS_EX_LAYOUTRTL);
}
