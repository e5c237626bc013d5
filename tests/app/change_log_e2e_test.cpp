// What the log of a run says about the changes it made and the ones it could not make: a setup
// names what it wrote, a file in use is told with the system's error and as deleted at the
// restart (never also as left), and a type that could not be given back is told as failed.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/process_runner.h"
#include "harness/refused_key.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "setup_e2e_support.h"
#include "util/unique_resource.h"

namespace {

const DWORD kRestartNeeded = 3010;

// The index of the first line holding every part, or the number of lines.
size_t LineWith(const std::vector<std::string>& lines, std::initializer_list<const char*> parts)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        bool all = true;
        for (const char* part : parts) all = all && lines[i].find(part) != std::string::npos;
        if (all) return i;
    }
    return lines.size();
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class ChangeLog : public setup_e2e::SetupE2eTest {
protected:
    // A silent run of the tool with a log; the run's exit code.
    DWORD RunLogged(const std::wstring& tool, const std::wstring& arguments, const std::wstring& log,
                    bool fromInstaller)
    {
        std::unique_ptr<harness::RunningProgram> program =
            fromInstaller ? Start(tool, arguments, {{L"sfxcmd", L"-s -log=\"" + log + L"\""}})
                          : Start(tool, arguments + L" -s \"-log=" + log + L"\"");
        EXPECT_TRUE(program->WaitForExit(60000));
        return program->ExitCode();
    }
};

}  // namespace

// A setup tells each change it made, and the uninstall each one it took back.
TEST_F(ChangeLog, ASilentSetupNamesTheEntryAShortcutAndTheApplicationPath)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"changelog-setup");
    const std::wstring logs = harness::FreshFolder(L"changelog-setup-logs");
    // The start-menu shortcut only, and every archive type.
    EXPECT_EQ(0u, RunLogged(tool, L"-setup -initA111111111111111111D0M1P0S0", logs + L"\\setup.log", true));
    const std::vector<std::string> setup = harness::TextLines(harness::ReadFileBytes(logs + L"\\setup.log"));
    for (const char* part : {"wrote the entry in the list of installed programs: HKEY_LOCAL_MACHINE\\",
                             "wrote the shortcut ", "wrote the application path HKEY_LOCAL_MACHINE\\",
                             "wrote the class HKEY_LOCAL_MACHINE\\Software\\Classes\\Korvid"})
        EXPECT_LT(LineWith(setup, {part}), setup.size()) << part << "\n" << Joined(setup);

    EXPECT_EQ(0u, RunLogged(tool, L"", logs + L"\\uninstall.log", false));
    const std::vector<std::string> uninstall =
        harness::TextLines(harness::ReadFileBytes(logs + L"\\uninstall.log"));
    for (const char* part : {"removed the shortcut ", "removed the application path HKEY_LOCAL_MACHINE\\",
                             "removed the class HKEY_LOCAL_MACHINE\\Software\\Classes\\Korvid", "gave .zip back: "})
        EXPECT_LT(LineWith(uninstall, {part}), uninstall.size()) << part << "\n" << Joined(uninstall);
}

// A file another program holds is told with the system's error and, once, as deleted at the
// restart; it is not told as left, and the run asks for the restart.
TEST_F(ChangeLog, AHeldFileIsToldWithItsErrorAndOnlyAsDeletedAtTheRestart)
{
    SavedRegistryValue pending(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                               L"PendingFileRenameOperations");
    harness::ToolInstall install(L"changelog-held");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"held.dll"), "in use"));
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"a.txt"), "a"));
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "held.dll\r\na.txt\r\n"));
    UniqueFileHandle held(CreateFileW(install.Path(L"held.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    const std::wstring log = install.root + L"\\uninstall.log";
    harness::RunningProgram program(install.tool, L"-s \"-log=" + log + L"\"", install.Environment());
    ASSERT_TRUE(program.Started()) << program.StartError();
    ASSERT_TRUE(program.WaitForExit(60000));
    EXPECT_EQ(kRestartNeeded, program.ExitCode());

    const std::vector<std::string> lines = harness::TextLines(harness::ReadFileBytes(log));
    const std::string text = Joined(lines);
    const size_t failure = LineWith(lines, {"held.dll", "error 32"});
    ASSERT_LT(failure, lines.size()) << text;
    EXPECT_LT(LineWith(lines, {"deleted ", "a.txt"}), lines.size()) << text;
    size_t restart = 0;
    for (size_t i = failure + 1; i < lines.size(); ++i) {
        if (lines[i].find("held.dll") == std::string::npos) continue;
        EXPECT_EQ(std::string::npos, lines[i].find("left")) << lines[i];
        if (lines[i].find("deleted at the next restart") != std::string::npos) ++restart;
    }
    EXPECT_EQ(1u, restart) << text;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("3010")) << lines.back();
}

// A type whose owner cannot be written back (the classes key refuses the write) is told as failed,
// with the cause, and not as given back.
TEST_F(ChangeLog, ATypeThatCannotBeGivenBackIsToldAsFailed)
{
    Version().Windows10();
    const wchar_t kZipKey[] = L"Software\\Classes\\.zip";
    SavedRegistryValue owner(HKEY_LOCAL_MACHINE, kZipKey, L"");
    owner.SetString(L"Other.Zip");
    const std::wstring tool = InstallFreshTool(L"changelog-giveback");
    const std::wstring logs = harness::FreshFolder(L"changelog-giveback-logs");
    EXPECT_EQ(0u, RunLogged(tool, L"-setup", logs + L"\\setup.log", true));
    ASSERT_EQ(L"Korvid.ZIP", setup_e2e::RegText(HKEY_LOCAL_MACHINE, kZipKey, L""));
    {
        harness::RefusedKey refused(HKEY_LOCAL_MACHINE, kZipKey);
        ASSERT_TRUE(refused.refused());
        RunLogged(tool, L"", logs + L"\\uninstall.log", false);
    }
    const std::vector<std::string> lines = harness::TextLines(harness::ReadFileBytes(logs + L"\\uninstall.log"));
    const std::string text = Joined(lines);
    EXPECT_LT(LineWith(lines, {"could not give .zip back: ", "Other.Zip", "error 5"}), lines.size()) << text;
    EXPECT_EQ(lines.size(), LineWith(lines, {"gave .zip back"})) << text;
    // Types that could be written are given back as before.
    EXPECT_LT(LineWith(lines, {"gave .kbx back: "}), lines.size()) << text;
    // The closing lines count it among the failures.
    EXPECT_LT(LineWith(lines, {"summary: ", " 1 give-backs failed"}), lines.size()) << text;
}
