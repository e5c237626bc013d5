// The script that the built Uninstall.exe leaves to delete itself: which interpreter runs it, where
// it lies, what its text says, and that it deletes exactly the tool's own entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/interpreter_stand_in.h"
#include "harness/own_strings.h"
#include "harness/process_runner.h"
#include "harness/recorded_runs.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "harness/window_probe.h"
#include "resource_ids.h"
#include "util/unique_resource.h"

using harness::RunningProgram;

namespace {

// Paths are checked exactly as they stand: in plain form "Korvid " would be read as "Korvid".
using harness::ExistsExactly;
using harness::ExtendedPath;
using harness::OwnString;
using harness::WaitUntilGone;

std::vector<std::wstring> EntriesIn(const std::wstring& folder, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW((folder + L"\\" + pattern).c_str(), &data));
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &data) != FALSE) {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    }
    return names;
}

// The script folders of one run of the tool.
std::vector<std::wstring> ScriptFoldersOf(DWORD processId)
{
    return EntriesIn(harness::UninstallScriptsFolder(), L"Kbx$Uninstall" + std::to_wstring(processId) + L".*");
}

bool WaitForScriptFoldersGone(DWORD processId)
{
    for (int i = 0; i < 300 && !ScriptFoldersOf(processId).empty(); ++i) Sleep(100);
    return ScriptFoldersOf(processId).empty();
}

// An install folder with the tool, a language file, one listed file and its list; a temporary
// folder of the user's own; a recorder that the user's COMSPEC names.
struct Installation {
    Installation(const std::wstring& testName, const std::wstring& folderName = L"Korvid")
    {
        root = harness::FreshFolder(L"script-" + testName);
        folder = root + L"\\" + folderName;
        temp = root + L"\\temp";
        interpreter = root + L"\\shell\\cmd.exe";
        EXPECT_TRUE(CreateDirectoryW(ExtendedPath(folder).c_str(), nullptr));
        CreateDirectoryW(temp.c_str(), nullptr);
        CreateDirectoryW((root + L"\\shell").c_str(), nullptr);
        EXPECT_TRUE(harness::InstallRecorder(interpreter));
        tool = folder + L"\\Uninstall.exe";
        EXPECT_TRUE(CopyFileW(harness::BuiltToolPath().c_str(), ExtendedPath(tool).c_str(), FALSE));
        EXPECT_TRUE(harness::WriteFileBytes(ExtendedPath(folder + L"\\uninstall.lng"), "language"));
        EXPECT_TRUE(harness::WriteFileBytes(ExtendedPath(folder + L"\\a.txt"), "data"));
        EXPECT_TRUE(harness::WriteFileBytes(ExtendedPath(folder + L"\\Uninstall.lst"), "a.txt\r\n"));
    }

    harness::EnvironmentChanges Environment() const
    {
        return {{L"sfxcmd", std::nullopt}, {L"TMP", temp}, {L"TEMP", temp}, {L"COMSPEC", interpreter}};
    }

    std::wstring root;
    std::wstring folder;
    std::wstring temp;
    std::wstring interpreter;
    std::wstring tool;
};

// Waits for a box of the process whose text is the one given.
HWND WaitForBox(DWORD processId, const std::wstring& text)
{
    for (int i = 0; i < 400; ++i) {
        for (HWND window : harness::VisibleTopLevelWindows(processId)) {
            if (harness::ReadWindow(window).TextOf(L"Static") == text) return window;
        }
        Sleep(50);
    }
    return nullptr;
}

std::wstring ConfirmationText()
{
    return OwnString(IDS_SETTINGSWARN) + L"\r\n\r\n" + OwnString(IDS_CONTINUEUNINSTALL);
}

// Runs the tool to its end, answering its question with Yes when it is not silent.
DWORD RunToTheEnd(const Installation& install, bool silent)
{
    RunningProgram program(install.tool, silent ? L"-s" : L"", install.Environment());
    EXPECT_TRUE(program.Started());
    if (!silent) {
        HWND question = WaitForBox(program.ProcessId(), ConfirmationText());
        EXPECT_NE(nullptr, question);
        if (question) {
            EXPECT_TRUE(harness::PressButton(question, IDYES));
        }
    }
    EXPECT_TRUE(program.WaitForExit(60000));
    EXPECT_EQ(0u, program.ExitCode());
    return program.ProcessId();
}

}  // namespace

TEST(UninstallScript, InterpreterNamedByTheUsersEnvironmentIsNeverStarted)
{
    for (bool silent : {true, false}) {
        Installation install(silent ? L"comspec-silent" : L"comspec-interactive");
        const DWORD processId = RunToTheEnd(install, silent);
        EXPECT_TRUE(WaitUntilGone(install.folder, 30000)) << silent;
        EXPECT_TRUE(WaitForScriptFoldersGone(processId)) << silent;
        EXPECT_TRUE(harness::RecordedRuns(install.interpreter).empty()) << silent;
        EXPECT_TRUE(EntriesIn(install.temp, L"*").empty()) << silent;
    }
}

TEST(UninstallScript, TextIsFixedAndLiesInAFolderOfItsOwn)
{
    // The tool cannot be deleted while held: the script starts it with "warning", whose box keeps the
    // script waiting where it can be read.
    Installation install(L"text", L"Korvid!\u03a9 (x86) &^");
    UniqueFileHandle held(CreateFileW(ExtendedPath(install.tool).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    const DWORD processId = RunToTheEnd(install, false);

    HWND box = harness::WaitForWindowWithCaption(OwnString(IDS_UNINSTALLKBX), 30000);
    ASSERT_NE(nullptr, box);
    std::wstring shouldDelete = OwnString(IDS_UNINSTALLSHOULDDELETE);
    shouldDelete.replace(shouldDelete.find(L"%s"), 2, install.tool);
    EXPECT_EQ(OwnString(IDS_UNINSTALLCOMPLETED) + L"\n" + shouldDelete, harness::ReadWindow(box).TextOf(L"Static"));

    // Not in the user's temporary folder, but alone in a folder of its own in the system's.
    EXPECT_TRUE(EntriesIn(install.temp, L"*").empty());
    const std::vector<std::wstring> folders = ScriptFoldersOf(processId);
    ASSERT_EQ(1u, folders.size());
    const std::wstring scriptFolder = harness::UninstallScriptsFolder() + L"\\" + folders[0];
    const std::vector<std::wstring> scripts = EntriesIn(scriptFolder, L"*");
    ASSERT_EQ(1u, scripts.size());
    const std::wstring prefix = L"Kbx$Uninstall" + std::to_wstring(processId) + L".";
    EXPECT_EQ(0u, scripts[0].find(prefix)) << scripts[0].c_str();
    EXPECT_EQ(L".bat", scripts[0].substr(scripts[0].size() - 4));

    const std::string text = harness::ReadFileBytes(scriptFolder + L"\\" + scripts[0]);
    ASSERT_FALSE(text.empty());
    for (unsigned char c : text) EXPECT_LT(c, 0x80) << text;
    // No path, and nothing of one: no separator, no drive, no name of the installation.
    EXPECT_EQ(std::string::npos, text.find('\\')) << text;
    EXPECT_EQ(text.find(":done"), text.find(':')) << text;
    for (const char* piece : {"Korvid", "x86", "&", "^", "Uninstall.exe", "uninstall.lng", ".bat"})
        EXPECT_EQ(std::string::npos, text.find(piece)) << piece << " in " << text;
    EXPECT_NE(std::string::npos, text.find("/warning"));

    ASSERT_TRUE(harness::PressButton(box, IDOK));
    // After the box: the language file, the script and its folder go; the install folder stays with
    // the tool.
    EXPECT_TRUE(WaitUntilGone(install.folder + L"\\uninstall.lng", 20000));
    EXPECT_TRUE(WaitForScriptFoldersGone(processId));
    EXPECT_TRUE(ExistsExactly(install.tool));
    EXPECT_FALSE(ExistsExactly(install.folder + L"\\a.txt"));
    EXPECT_TRUE(harness::RecordedRuns(install.interpreter).empty());
}

TEST(UninstallScript, DeletesExactlyItsOwnFolderBesideLookAlikes)
{
    // Each install folder has neighbours whose names are what a careless script would make of it: a
    // trailing space or dot dropped or added, "\u03a9" written as its best fit "O", the "!" taken by
    // delayed expansion. An empty neighbour would be removed in its place; a neighbour with the
    // tool's and the language file's names would lose them.
    struct Case {
        const wchar_t* test;
        const wchar_t* folder;
        std::vector<std::wstring> neighbours;
    } cases[] = {
        {L"space", L"Korvid!\u03a9 ", {L"Korvid!\u03a9", L"Korvid!\u03a9.", L"Korvid!O ", L"Korvid\u03a9 "}},
        {L"plain", L"Korvid!\u03a9", {L"Korvid!\u03a9 ", L"Korvid!\u03a9.", L"Korvid!O", L"Korvid\u03a9"}},
    };
    for (const Case& c : cases) {
        for (bool emptyNeighbours : {false, true}) {
            Installation install(std::wstring(c.test) + (emptyNeighbours ? L"-empty" : L"-full"), c.folder);
            for (const std::wstring& name : c.neighbours) {
                const std::wstring neighbour = install.root + L"\\" + name;
                ASSERT_TRUE(CreateDirectoryW(ExtendedPath(neighbour).c_str(), nullptr));
                if (emptyNeighbours) continue;
                ASSERT_TRUE(harness::WriteFileBytes(ExtendedPath(neighbour + L"\\Uninstall.exe"), "neighbour"));
                ASSERT_TRUE(harness::WriteFileBytes(ExtendedPath(neighbour + L"\\uninstall.lng"), "neighbour"));
            }

            const DWORD processId = RunToTheEnd(install, true);
            EXPECT_TRUE(WaitUntilGone(install.folder, 30000)) << c.test;
            EXPECT_TRUE(WaitForScriptFoldersGone(processId)) << c.test;
            for (const std::wstring& name : c.neighbours) {
                const std::wstring neighbour = install.root + L"\\" + name;
                EXPECT_TRUE(ExistsExactly(neighbour)) << c.test;
                if (emptyNeighbours) continue;
                EXPECT_EQ("neighbour", harness::ReadFileBytes(ExtendedPath(neighbour + L"\\Uninstall.exe"))) << c.test;
                EXPECT_EQ("neighbour", harness::ReadFileBytes(ExtendedPath(neighbour + L"\\uninstall.lng"))) << c.test;
            }
        }
    }
}

TEST(UninstallScript, SystemInterpreterRunsWithoutAutoRunOrDelayedExpansion)
{
    // The recorder in the place of the system's own interpreter shows how the tool starts it: with
    // /d, no AutoRun command of the registry runs first; with /v:off, a registry value cannot turn on
    // the delayed expansion that drops each "!" of a path. Its command line names no path either.
    harness::InterpreterStandIn standIn;
    ASSERT_TRUE(standIn.Ready());
    const std::wstring& interpreter = standIn.Path();
    const std::wstring system = interpreter.substr(0, interpreter.rfind(L'\\'));

    Installation install(L"system-interpreter", L"Korvid!\u03a9");
    const DWORD processId = RunToTheEnd(install, true);
    ASSERT_TRUE(harness::WaitForRecordedRuns(interpreter, 1, 20000));
    const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(interpreter);
    ASSERT_EQ(1u, runs.size());
    const std::vector<std::wstring> options(runs[0].arguments.begin(),
                                            runs[0].arguments.begin() + std::min<size_t>(5, runs[0].arguments.size()));
    EXPECT_EQ((std::vector<std::wstring>{L"/d", L"/e:on", L"/v:off", L"/s", L"/c"}), options);
    const std::wstring& commandLine = runs[0].commandLine;
    EXPECT_EQ(0u, commandLine.find(L"\"" + interpreter + L"\" ")) << commandLine.c_str();
    const std::wstring afterProgram = commandLine.substr(interpreter.size() + 2);
    EXPECT_EQ(std::wstring::npos, afterProgram.find(L'\\')) << commandLine.c_str();
    EXPECT_EQ(std::wstring::npos, afterProgram.find(L"Korvid")) << commandLine.c_str();
    // Started in the system folder, it holds neither the install folder nor the script's own.
    EXPECT_EQ(0, _wcsicmp(system.c_str(), runs[0].workingFolder.c_str())) << runs[0].workingFolder.c_str();

    // Never run, the script is left with its folder and the tool, which left the install folder
    // before the exit.
    EXPECT_FALSE(ExistsExactly(install.tool));
    const std::vector<std::wstring> folders = ScriptFoldersOf(processId);
    ASSERT_EQ(1u, folders.size());
    EXPECT_TRUE(ExistsExactly(harness::UninstallScriptsFolder() + L"\\" + folders[0] + L"\\Uninstall.exe"));
    for (const std::wstring& folder : folders) {
        const std::wstring path = harness::UninstallScriptsFolder() + L"\\" + folder;
        for (const std::wstring& script : EntriesIn(path, L"*")) DeleteFileW((path + L"\\" + script).c_str());
        RemoveDirectoryW(path.c_str());
    }
}
