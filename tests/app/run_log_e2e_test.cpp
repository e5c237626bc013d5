// The log an administrator asks for with -log: a silent run of the built tool does what it does
// without one, and leaves the log of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "resource_ids.h"
#include "setup_e2e_support.h"

using harness::RunningProgram;

namespace {

using harness::PathExists;

// The tool, one listed file and the list in a folder of its own, with a temporary folder beside it.
struct LoggedInstall {
    explicit LoggedInstall(const std::wstring& name)
    {
        const std::wstring root = harness::FreshFolder(L"runlog-" + name);
        folder = root + L"\\Korvid";
        temp = root + L"\\temp";
        logs = root + L"\\logs";
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW(temp.c_str(), nullptr);
        CreateDirectoryW(logs.c_str(), nullptr);
        tool = harness::InstallTool(folder);
        EXPECT_FALSE(tool.empty());
        EXPECT_TRUE(harness::WriteFileBytes(folder + L"\\listed.txt", "data"));
        EXPECT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", "listed.txt\r\n"));
    }
    harness::EnvironmentChanges Environment() const { return {{L"sfxcmd", std::nullopt}, {L"TMP", temp}, {L"TEMP", temp}}; }
    DWORD Run(const std::wstring& arguments, DWORD* processId = nullptr) const
    {
        RunningProgram program(tool, arguments, Environment());
        EXPECT_TRUE(program.Started()) << program.StartError();
        EXPECT_TRUE(program.WaitForExit(60000));
        if (processId != nullptr) *processId = program.ProcessId();
        return program.ExitCode();
    }
    bool WaitForTheFolderToGo() const
    {
        for (int i = 0; i < 300 && PathExists(folder); ++i) Sleep(100);
        return !PathExists(folder);
    }
    std::vector<std::wstring> LogsIn(const std::wstring& where) const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW((where + L"\\Korvid-*.log").c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(data.cFileName);
        while (FindNextFileW(search, &data));
        FindClose(search);
        return names;
    }

    std::wstring folder, temp, logs, tool;
};

bool HasLineWith(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The local date as the log's head writes it: 2026-12-14.
std::string LocalDate()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    snprintf(text, sizeof(text), "%04u-%02u-%02u", static_cast<unsigned>(now.wYear), static_cast<unsigned>(now.wMonth),
             static_cast<unsigned>(now.wDay));
    return text;
}

}  // namespace

// -s -log=PATH uninstalls as -s does (the log switch is not counted) and the log tells the story.
TEST(RunLogRun, ASilentUninstallWithALogRemovesEverythingAndLeavesTheLog)
{
    LoggedInstall install(L"given");
    const std::wstring log = install.logs + L"\\uninstall.log";
    const std::string dayBefore = LocalDate();
    DWORD processId = 0;
    EXPECT_EQ(0u, install.Run(L"-s \"-log=" + log + L"\"", &processId));
    const std::string dayAfter = LocalDate();
    EXPECT_FALSE(PathExists(install.folder + L"\\listed.txt"));
    EXPECT_TRUE(install.WaitForTheFolderToGo());

    const std::string text = harness::ReadFileBytes(log);
    const std::vector<std::string> lines = harness::TextLines(text);
    ASSERT_GT(lines.size(), 2u) << "no log";
    // The head: which build ran, on which day, as which process; every line carries the process id,
    // so that runs adding to one file can be told apart.
    const std::string& head = lines.front();
    EXPECT_NE(std::string::npos, head.find("Korvid Uninstall.exe " KORVID_VERSION_TEXT)) << head;
    EXPECT_TRUE(head.find(dayBefore) != std::string::npos || head.find(dayAfter) != std::string::npos) << head;
    const std::string process = " [" + std::to_string(processId) + "] ";
    for (const std::string& line : lines) EXPECT_EQ(12u, line.find(process)) << line;
    // It closes with what was done, counted, and the exit code as the very last line.
    ASSERT_NE(std::string::npos, lines[lines.size() - 2].find(" summary: ")) << text;
    EXPECT_NE(std::string::npos, lines[lines.size() - 2].find(" 0 left")) << text;
    EXPECT_NE(std::string::npos, lines[lines.size() - 3].find(" 0 give-backs failed")) << text;
    for (const char* part : {"command line: ", "account: ", "Windows ", "settings: registry", "listed.txt"})
        EXPECT_TRUE(HasLineWith(lines, part)) << part;
    // The settings are looked at only under the run lock: read before it, a settings file could be
    // what a run this one waited for has written over since.
    size_t lock = lines.size(), settings = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(" run lock taken after ") != std::string::npos) lock = std::min(lock, i);
        if (lines[i].find(" settings: ") != std::string::npos) settings = std::min(settings, i);
    }
    EXPECT_LT(lock, settings);
    EXPECT_NE(std::string::npos, lines.back().find(" exit code 0")) << lines.back();
}

// -log alone makes a new, time-stamped file in the temporary folder.
TEST(RunLogRun, TheDefaultLogIsNewInTheTemporaryFolder)
{
    LoggedInstall install(L"default");
    EXPECT_EQ(0u, install.Run(L"-log -s"));
    EXPECT_FALSE(PathExists(install.folder + L"\\listed.txt"));
    const std::vector<std::wstring> logs = install.LogsIn(install.temp);
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(0u, logs[0].find(L"Korvid-uninstall-"));
    EXPECT_TRUE(install.WaitForTheFolderToGo());
}

// A log the administrator named that cannot be opened ends the run before it changes anything
// (1622), without a window even in an interactive run: a deployment that asked for the record of
// the run gets none of a run made without it. Nothing is removed, the entry included.
TEST(RunLogRun, ANamedLogThatCannotBeOpenedEndsTheRunWith1622AndChangesNothing)
{
    LoggedInstall install(L"unopenable");
    const wchar_t entry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, entry, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegCloseKey(key);
    // The interactive run would ask Yes or No first: a box nobody answers keeps it from ending.
    const std::wstring lines[] = {L"-s \"-log=" + install.logs + L"\\missing\\run.log\"",
                                  L"-log=C:\\no\\such\\folder\\x.log"};
    for (const std::wstring& line : lines) {
        EXPECT_EQ(1622u, install.Run(line)) << harness::ToUtf8(line);
        EXPECT_TRUE(PathExists(install.folder + L"\\listed.txt"));
        EXPECT_TRUE(PathExists(install.folder + L"\\Uninstall.lst"));
        EXPECT_TRUE(PathExists(install.tool));
        key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, entry, 0, KEY_READ, &key));
        if (key != nullptr) RegCloseKey(key);
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, entry);
}

// Another installer system's switch does nothing here (1639), and the log says which switch was
// not understood.
TEST(RunLogRun, ARefusedCommandLineIsLoggedWithTheSwitchNotUnderstood)
{
    LoggedInstall install(L"refused");
    const std::wstring log = install.logs + L"\\refused.log";
    EXPECT_EQ(1639u, install.Run(L"/qn \"-log=" + log + L"\""));
    EXPECT_TRUE(PathExists(install.folder + L"\\listed.txt"));
    const std::string text = harness::ReadFileBytes(log);
    const std::vector<std::string> lines = harness::TextLines(text);
    ASSERT_FALSE(lines.empty()) << "no log";
    EXPECT_TRUE(HasLineWith(lines, "not understood: /qn")) << text;
    EXPECT_NE(std::string::npos, lines.back().find(" exit code 1639")) << text;
}

// The installer's command line lies in the environment, which the user sets: a path from there only
// ever makes a new .log or .txt file, never writes into one that is there or makes one a program
// would run (the log repeats the user's text).
TEST(RunLogRun, APathFromTheEnvironmentOnlyMakesANewLogFile)
{
    LoggedInstall install(L"environment");
    const std::wstring existing = install.logs + L"\\existing.log";
    ASSERT_TRUE(harness::WriteFileBytes(existing, "the user's\r\n"));
    struct Case {
        std::wstring path;
        bool written;
    } cases[] = {
        {existing, false},
        {install.logs + L"\\run.cmd", false},
        {install.logs + L"\\run.log:stream", false},
        {install.logs + L"\\new.log", true},
    };
    for (const Case& c : cases) {
        harness::EnvironmentChanges environment = install.Environment();
        environment[0] = {L"sfxcmd", L"-s \"-log=" + c.path + L"\""};
        RunningProgram program(install.tool, L"-msi", environment);
        ASSERT_TRUE(program.Started()) << program.StartError();
        ASSERT_TRUE(program.WaitForExit(60000));
        EXPECT_EQ(0u, program.ExitCode());
        const std::string text = harness::ReadFileBytes(c.path);
        EXPECT_EQ(c.written, text.find(" exit code 0\r\n") != std::string::npos) << harness::ToUtf8(c.path);
    }
    EXPECT_EQ("the user's\r\n", harness::ReadFileBytes(existing));
    EXPECT_FALSE(PathExists(install.logs + L"\\run.cmd"));
    EXPECT_FALSE(PathExists(install.logs + L"\\run.log"));
}

// The installer's command line may ask for the log of the setup it starts.
class RunLogSetup : public setup_e2e::SetupE2eTest {};

TEST_F(RunLogSetup, TheInstallersCommandLineAsksForASetupLog)
{
    const std::wstring tool = InstallFreshTool(L"runlog-setup");
    const std::wstring log = harness::FreshFolder(L"runlog-setup-logs") + L"\\setup.log";
    std::unique_ptr<harness::RunningProgram> program =
        Start(tool, L"-setup", {{L"sfxcmd", L"-s -log=\"" + log + L"\""}});
    ASSERT_TRUE(program->WaitForExit(60000));
    EXPECT_EQ(0u, program->ExitCode());
    const std::vector<std::string> lines = harness::TextLines(harness::ReadFileBytes(log));
    ASSERT_FALSE(lines.empty()) << "no log";
    EXPECT_TRUE(HasLineWith(lines, "installer's command line (sfxcmd): -s -log="));
    // Each type taken, with the owner it had.
    EXPECT_TRUE(HasLineWith(lines, "recorded the previous owner of .zip: "));
    EXPECT_TRUE(HasLineWith(lines, "took .zip for Korvid.ZIP"));
    EXPECT_NE(std::string::npos, lines.back().find(" exit code 0")) << lines.back();

    // The uninstall tells whose each type was again, and where that came from.
    const std::wstring uninstallLog = harness::FreshFolder(L"runlog-setup-logs2") + L"\\uninstall.log";
    std::unique_ptr<harness::RunningProgram> uninstall = Start(tool, L"-s -log=\"" + uninstallLog + L"\"");
    ASSERT_TRUE(uninstall->WaitForExit(60000));
    const std::vector<std::string> removal = harness::TextLines(harness::ReadFileBytes(uninstallLog));
    EXPECT_TRUE(HasLineWith(removal, "gave .zip back: ")) << harness::ReadFileBytes(uninstallLog);
    EXPECT_TRUE(HasLineWith(removal, "from the machine's record"));
}
