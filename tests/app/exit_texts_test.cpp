// Texts asked for while the process exits, after the message cache was torn down.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/path.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "util/unique_resource.h"

namespace {

// Reads the whole file as UTF-16 text; a file that cannot be opened gives an empty string.
std::wstring ReadUtf16File(const std::wstring& path)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) return std::wstring();
    // At most 32768 characters are read in one call; the string is then cut to the whole
    // characters actually read.
    std::wstring text(32768, 0);
    DWORD read = 0;
    ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    text.resize(read / sizeof(wchar_t));
    return text;
}

}  // namespace

TEST(ExitTexts, ComeFromTheLanguageFileAndTheResourcesAfterTheCacheIsGone)
{
    std::wstring folder = harness::FreshFolder(L"exit-texts");
    std::wstring probe = JoinPath(folder, L"exit_probe.exe");
    ASSERT_TRUE(CopyFileW(harness::PathFromEnvironment(L"KORVID_EXIT_PROBE").c_str(), probe.c_str(), FALSE));
    // The language file holds two of the three texts the probe asks for; IDS_SETTINGSWARN is left
    // out, so its text must come from the resources.
    ASSERT_TRUE(harness::WriteFileBytes(JoinPath(folder, L"uninstall.lng"),
                                        harness::Utf16LeWithMark(L"***messages***\r\n"
                                                                 L"IDS_UNINSTALLKBX \"Korvid entfernen\"\r\n"
                                                                 L"IDS_UNINSTALLCOMPLETED Korvid wurde entfernt.\r\n")));
    std::wstring output = JoinPath(folder, L"texts.txt");

    // The probe takes everything after "-msi " as its output path, and sfxcmd is removed from its
    // environment.
    harness::RunningProgram program(probe, L"-msi " + output, {{L"sfxcmd", std::nullopt}});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForExit(15000));
    EXPECT_EQ(0u, program.ExitCode());

    const std::wstring german = L"Korvid entfernen\n";
    const std::wstring done = L"Korvid wurde entfernt.\n";
    const std::wstring english =
        L"Korvid, its file associations, shortcuts and all of its settings will be removed from this computer.\n";
    // Ten lines, one per request in the probe's order. Because there are more requests than ring
    // buffers, this also checks that each text is still whole after the ring wraps.
    EXPECT_EQ(german + english + done + german + german + german + german + german + german + done,
              ReadUtf16File(output));
}
