// The uninstall run of the built Uninstall.exe, from its confirmation to the script that deletes it,
// with every box found, read and answered here.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/own_strings.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/recorded_runs.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "harness/window_probe.h"
#include "resource_ids.h"
#include "util/unique_resource.h"

using harness::RunningProgram;

namespace {

const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kProductKey[] = L"Software\\Korvid";
const wchar_t kUninstallEntryKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
const wchar_t kAppPathKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe";

// Paths are checked exactly as they stand: in plain form "Korvid " would be read as "Korvid".
using harness::ExistsExactly;
using harness::ExtendedPath;
using harness::OwnString;
using harness::WaitUntilGone;

// The scripts of the runs that are still at work, wherever they are.
std::vector<std::wstring> Scripts() { return harness::UninstallScripts(); }

std::vector<std::wstring> PendingDeletions()
{
    std::vector<std::wstring> entries;
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ,
                     nullptr, nullptr, &size) != ERROR_SUCCESS)
        return entries;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ,
                     nullptr, &data[0], &size) != ERROR_SUCCESS)
        return entries;
    // Pairs of a path and its new name, which is empty for a deletion.
    data.resize(size / sizeof(wchar_t));
    for (size_t at = 0; at < data.size(); at += entries.back().size() + 1) entries.push_back(data.c_str() + at);
    return entries;
}

bool IsPendingDeletion(const std::wstring& path)
{
    std::vector<std::wstring> entries = PendingDeletions();
    for (const std::wstring& entry : entries) {
        if (CompareStringOrdinal(entry.c_str(), -1, (L"\\??\\" + path).c_str(), -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
}

using harness::KeyExists;

// The product's own registrations, as setup leaves them; whatever the run leaves of them goes with
// the object.
struct Markers {
    Markers()
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kProductKey) + L"\\Setup").c_str(), L"Marker", REG_SZ,
                        L"1", 4);
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, L"DisplayName", REG_SZ, L"Korvid", 14);
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, kAppPathKey, nullptr, REG_SZ, L"K", 4);
        RegSetKeyValueW(HKEY_CLASSES_ROOT, L"Korvid.ZIP", nullptr, REG_SZ, L"K", 4);
    }
    ~Markers()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallEntryKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppPathKey);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Korvid.ZIP");
    }
};

// The product's own registrations, as setup leaves them: all present or all gone.
void ExpectMarkers(bool present)
{
    EXPECT_EQ(present, KeyExists(HKEY_CURRENT_USER, kProductKey));
    EXPECT_EQ(present, KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey));
    EXPECT_EQ(present, KeyExists(HKEY_LOCAL_MACHINE, kAppPathKey));
    EXPECT_EQ(present, KeyExists(HKEY_CLASSES_ROOT, L"Korvid.ZIP"));
}

// An install folder with the tool, the files named and their list, and a temporary folder of its
// own that the tool's runs are pointed to.
struct Installation : harness::ToolInstall {
    Installation(const std::wstring& testName, const std::wstring& folderName = L"Korvid",
                 const std::wstring& tempName = L"temp")
        : ToolInstall(L"uninstall-" + testName, folderName, tempName)
    {
    }

    // Files and folders (names ending in a backslash) to create, and the list naming them.
    void Make(const std::vector<std::wstring>& entries, const std::string& listBytes) const
    {
        for (const std::wstring& entry : entries) {
            if (!entry.empty() && entry.back() == L'\\')
                EXPECT_TRUE(CreateDirectoryW(Path(entry.substr(0, entry.size() - 1)).c_str(), nullptr)) << entry;
            else
                EXPECT_TRUE(harness::WriteFileBytes(Path(entry), "data")) << entry;
        }
        EXPECT_TRUE(harness::WriteFileBytes(Path(L"Uninstall.lst"), listBytes));
    }

    harness::EnvironmentChanges Environment(bool withInterpreter = true) const
    {
        harness::EnvironmentChanges changes = ToolInstall::Environment();
        if (!withInterpreter) changes.push_back({L"COMSPEC", std::nullopt});
        return changes;
    }
};

// Waits for a box of the process whose text is the one given, and reads it.
harness::WindowInfo WaitForBox(DWORD processId, const std::wstring& text, DWORD timeoutMilliseconds = 20000)
{
    ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    harness::WindowInfo last;
    while (GetTickCount64() < deadline) {
        for (HWND window : harness::VisibleTopLevelWindows(processId)) {
            harness::WindowInfo info = harness::ReadWindow(window);
            if (info.TextOf(L"Static") == text) return info;
            last = info;
        }
        Sleep(50);
    }
    ADD_FAILURE() << "no box with the text " << std::string(text.begin(), text.end()) << "; last seen: "
                  << std::string(last.caption.begin(), last.caption.end());
    return harness::WindowInfo();
}

std::wstring ConfirmationText()
{
    return OwnString(IDS_SETTINGSWARN) + L"\r\n\r\n" + OwnString(IDS_CONTINUEUNINSTALL);
}

void RunSilentlyToTheEnd(const Installation& install, bool withInterpreter, DWORD* processId = nullptr,
                         DWORD expectedExitCode = 0)
{
    RunningProgram program(install.tool, L"-s", install.Environment(withInterpreter));
    ASSERT_TRUE(program.Started());
    bool exited = false;
    for (int i = 0; i < 600 && !exited; ++i) {
        EXPECT_TRUE(harness::VisibleTopLevelWindows(program.ProcessId()).empty());
        exited = program.WaitForExit(50);
    }
    ASSERT_TRUE(exited);
    EXPECT_EQ(expectedExitCode, program.ExitCode());
    if (processId) *processId = program.ProcessId();
}

// An interactive run: the question answered Yes, then the box of the message about the list (its
// placeholder filled with the list's name) answered OK.
void ConfirmAndAnswerListBox(const Installation& install, UINT message, DWORD expectedExitCode)
{
    RunningProgram program(install.tool, L"", install.Environment());
    ASSERT_TRUE(program.Started());
    harness::WindowInfo question = WaitForBox(program.ProcessId(), ConfirmationText());
    ASSERT_TRUE(harness::PressButton(question.window, IDYES));
    std::wstring text = OwnString(message);
    text.replace(text.find(L"%s"), 2, L"Uninstall.lst");
    harness::WindowInfo box = WaitForBox(program.ProcessId(), text);
    EXPECT_EQ(OwnString(IDS_UNINSTALLKBX), box.caption);
    ASSERT_TRUE(harness::PressButton(box.window, IDOK));
    ASSERT_TRUE(program.WaitForExit(10000));
    EXPECT_EQ(expectedExitCode, program.ExitCode());
}

}  // namespace

TEST(Uninstall, DeclinedConfirmationChangesNothing)
{
    Installation install(L"decline");
    install.Make({L"a.txt", L"sub\\", L"sub\\b.txt"}, "a.txt\r\nsub\\b.txt\r\nsub\r\n");
    Markers markers;

    RunningProgram program(install.tool, L"", install.Environment());
    ASSERT_TRUE(program.Started());
    harness::WindowInfo box = WaitForBox(program.ProcessId(), ConfirmationText());
    EXPECT_EQ(OwnString(IDS_UNINSTALLKBX), box.caption);
    ASSERT_NE(nullptr, box.Control(IDYES));
    ASSERT_NE(nullptr, box.Control(IDNO));
    EXPECT_FALSE(program.WaitForExit(300)) << "the question must wait for the user";
    ASSERT_TRUE(harness::PressButton(box.window, IDNO));
    ASSERT_TRUE(program.WaitForExit(10000));
    EXPECT_EQ(1602u, program.ExitCode()) << "an administrator's script learns that the user said No";

    for (const wchar_t* entry : {L"a.txt", L"sub\\b.txt", L"Uninstall.lst", L"Uninstall.exe"})
        EXPECT_TRUE(ExistsExactly(install.Path(entry))) << entry;
    ExpectMarkers(true);
    EXPECT_TRUE(Scripts().empty());
}

TEST(Uninstall, MissingListLeavesTheFilesButFinishesTheRest)
{
    // As after an interrupted run, or while another run is at work: the registrations still go;
    // the files no list names stay, and with them the tool, its language file and the entry, so
    // that they stay listed and the run can be made again. An unattended run is told by its exit
    // code, never by a box.
    for (bool silent : {true, false}) {
        Installation install(silent ? L"nolist-silent" : L"nolist-interactive");
        install.Make({L"uninstall.lng", L"a.txt"}, "a.txt\r\n");
        DeleteFileW(install.Path(L"Uninstall.lst").c_str());
        Markers markers;

        // Registrations gone, files left: a failure a deployment tool must see (1603), unlike 2.
        if (silent) {
            RunSilentlyToTheEnd(install, true, nullptr, 1603);
        } else {
            ConfirmAndAnswerListBox(install, IDS_LISTMISSING, 1603);
        }
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductKey)) << silent;
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Korvid.ZIP")) << silent;
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey)) << silent;
        EXPECT_TRUE(Scripts().empty()) << silent;
        for (const wchar_t* entry : {L"Uninstall.exe", L"uninstall.lng", L"a.txt"})
            EXPECT_TRUE(ExistsExactly(install.Path(entry))) << silent;
    }
}

TEST(Uninstall, ListThatCannotBeReadKeepsEverything)
{
    // Read as text, a UTF-16 list without its mark holds a zero in every line: not one entry.
    const std::wstring listed = L"a.txt\r\n";
    std::string unmarked = harness::Utf16LeWithMark(listed).substr(2);
    struct Case {
        const wchar_t* test;
        bool silent;
        bool held;  // open elsewhere without sharing
        UINT message;
    } cases[] = {
        {L"unreadable-silent", true, false, 0},
        {L"unreadable-interactive", false, false, IDS_LISTUNREADABLE},
        {L"held-silent", true, true, 0},
        {L"held-interactive", false, true, IDS_CANNOTOPENLIST},
    };
    for (const Case& c : cases) {
        Installation install(c.test);
        install.Make({L"a.txt"}, c.held ? std::string("a.txt\r\n") : unmarked);
        const std::string listBytes = harness::ReadFileBytes(install.Path(L"Uninstall.lst"));
        UniqueFileHandle held;
        if (c.held) {
            held.reset(CreateFileW(install.Path(L"Uninstall.lst").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
            ASSERT_TRUE(held.valid());
        }
        Markers markers;

        if (c.silent) {
            RunSilentlyToTheEnd(install, true, nullptr, 2);
        } else {
            ConfirmAndAnswerListBox(install, c.message, 2);
        }
        held.reset();
        EXPECT_TRUE(ExistsExactly(install.Path(L"a.txt"))) << c.test;
        EXPECT_TRUE(ExistsExactly(install.tool)) << c.test;
        EXPECT_EQ(listBytes, harness::ReadFileBytes(install.Path(L"Uninstall.lst"))) << c.test;
        ExpectMarkers(true);
        EXPECT_TRUE(Scripts().empty()) << c.test;
    }
}

TEST(Uninstall, ListsInEveryTextFormGoWithTheirFiles)
{
    // A list marked read-only goes like any other listed file; with it, the folder.
    const std::wstring listed = L"Korvid.exe\r\nsub\\caf\u00e9.txt\r\nsub\r\nUninstall.exe\r\n";
    std::string ansi;
    for (wchar_t c : listed) ansi.push_back(static_cast<char>(c));
    struct Case {
        const wchar_t* test;
        std::string list;
        bool readOnly;
    } cases[] = {
        {L"list-readonly", ansi, true},
        {L"list-utf16", harness::Utf16LeWithMark(listed), false},
        {L"list-utf8", "\xEF\xBB\xBFKorvid.exe\r\nsub\\caf\xC3\xA9.txt\r\nsub\r\nUninstall.exe\r\n", false},
    };
    for (const Case& c : cases) {
        Installation install(c.test);
        install.Make({L"uninstall.lng", L"Korvid.exe", L"sub\\", L"sub\\caf\u00e9.txt"}, c.list);
        if (c.readOnly) SetFileAttributesW(install.Path(L"Uninstall.lst").c_str(), FILE_ATTRIBUTE_READONLY);
        RunSilentlyToTheEnd(install, true);
        EXPECT_FALSE(ExistsExactly(install.Path(L"Korvid.exe"))) << c.test;
        EXPECT_FALSE(ExistsExactly(install.Path(L"sub"))) << c.test;
        EXPECT_FALSE(ExistsExactly(install.Path(L"Uninstall.lst"))) << c.test;
        EXPECT_TRUE(WaitUntilGone(install.folder, 30000)) << c.test;
    }
}

TEST(Uninstall, SilentRunRemovesEverythingAndTheScriptDeletesTheTool)
{
    Installation install(L"silent");
    install.Make({L"uninstall.lng", L"a.txt", L"sub\\", L"sub\\deeper\\", L"sub\\deeper\\c.txt", L"sub\\b.txt"},
                 "sub\r\nsub\\deeper\r\na.txt\r\nsub\\b.txt\r\nsub\\deeper\\c.txt\r\nUninstall.exe\r\n"
                 "Uninstall.lst\r\n");
    const std::wstring browserData = install.temp + L"\\Korvid.exe.WebView2";
    CreateDirectoryW(browserData.c_str(), nullptr);
    harness::WriteFileBytes(browserData + L"\\cache.bin", "cache");
    Markers markers;

    RunSilentlyToTheEnd(install, true);
    EXPECT_FALSE(ExistsExactly(install.Path(L"sub")));
    EXPECT_FALSE(ExistsExactly(install.Path(L"a.txt")));
    EXPECT_FALSE(ExistsExactly(install.Path(L"Uninstall.lst")));
    EXPECT_FALSE(ExistsExactly(browserData));
    ExpectMarkers(false);

    // The script waits for the tool to end, then deletes it, the language file and the folder, and
    // finally itself.
    EXPECT_TRUE(WaitUntilGone(install.folder, 30000));
    for (int i = 0; i < 100 && !Scripts().empty(); ++i) Sleep(100);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(harness::UninstallScriptsIn(install.temp).empty());
}

TEST(Uninstall, ScriptInATemporaryFolderWithAnAmpersandStillRuns)
{
    // Unquoted by the interpreter, "&" would end the command in the middle of the script's path.
    Installation install(L"ampersand-temp", L"Korvid", L"t&mp 50%");
    install.Make({L"a.txt"}, "a.txt\r\n");
    RunSilentlyToTheEnd(install, true);
    EXPECT_TRUE(WaitUntilGone(install.folder, 30000));
    for (int i = 0; i < 100 && !Scripts().empty(); ++i) Sleep(100);
    EXPECT_TRUE(Scripts().empty());
}

TEST(Uninstall, ScriptRunsWithoutInterpreterInTheEnvironment)
{
    // The script's interpreter is the system's own: a user's environment without COMSPEC changes
    // nothing.
    struct Case {
        const wchar_t* arguments;
        bool silent;
    } cases[] = {{L"-s", true}, {L"", false}};
    for (const Case& c : cases) {
        Installation install(c.silent ? L"script-silent" : L"script-interactive");
        install.Make({L"uninstall.lng", L"a.txt"}, "a.txt\r\n");
        RunningProgram program(install.tool, c.arguments, install.Environment(false));
        ASSERT_TRUE(program.Started());
        if (!c.silent) {
            harness::WindowInfo box = WaitForBox(program.ProcessId(), ConfirmationText());
            ASSERT_TRUE(harness::PressButton(box.window, IDYES));
        }
        ASSERT_TRUE(program.WaitForExit(20000));
        EXPECT_FALSE(ExistsExactly(install.Path(L"a.txt")));
        EXPECT_TRUE(WaitUntilGone(install.folder, 30000)) << c.silent;
        for (int i = 0; i < 100 && !Scripts().empty(); ++i) Sleep(100);
        EXPECT_TRUE(Scripts().empty());
        EXPECT_TRUE(harness::UninstallScriptsIn(install.temp).empty());
    }
}

TEST(Uninstall, ToolThatCannotBeDeletedLeadsToTheWarning)
{
    Installation install(L"warning");
    install.Make({L"uninstall.lng", L"a.txt"}, "a.txt\r\n");
    // Held without delete sharing, the tool's file resists every delete of the script.
    UniqueFileHandle held(CreateFileW(install.tool.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      0, nullptr));
    ASSERT_TRUE(held.valid());

    RunningProgram program(install.tool, L"", install.Environment());
    ASSERT_TRUE(program.Started());
    harness::WindowInfo question = WaitForBox(program.ProcessId(), ConfirmationText());
    ASSERT_TRUE(harness::PressButton(question.window, IDYES));
    ASSERT_TRUE(program.WaitForExit(20000));

    // Shown by the instance that the script starts with "warning".
    HWND box = harness::WaitForWindowWithCaption(OwnString(IDS_UNINSTALLKBX), 30000);
    ASSERT_NE(nullptr, box);
    harness::WindowInfo warning = harness::ReadWindow(box);
    std::wstring shouldDelete = OwnString(IDS_UNINSTALLSHOULDDELETE);
    shouldDelete.replace(shouldDelete.find(L"%s"), 2, install.tool);
    EXPECT_EQ(OwnString(IDS_UNINSTALLCOMPLETED) + L"\n" + shouldDelete, warning.TextOf(L"Static"));
    ASSERT_TRUE(harness::PressButton(box, IDOK));

    // After the box: the language file and the script go; the folder stays with the tool.
    EXPECT_TRUE(WaitUntilGone(install.Path(L"uninstall.lng"), 20000));
    ULONGLONG deadline = GetTickCount64() + 20000;
    while (!Scripts().empty() && GetTickCount64() < deadline) Sleep(100);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(ExistsExactly(install.tool));
    EXPECT_FALSE(ExistsExactly(install.Path(L"a.txt")));
}

TEST(Uninstall, ScriptNamesExactlyItsOwnFolder)
{
    // Each install folder has a neighbour whose name is what a careless script would make of it:
    // "%" expanded away, "\u03a9" written as its best fit "O", "\u00e9" of the ANSI code page read
    // by the interpreter in the OEM code page as "\u0398", and a trailing space dropped (an empty
    // neighbour would be removed in its place).
    struct Case {
        const wchar_t* test;
        const wchar_t* folder;
        const wchar_t* neighbour;
        bool emptyNeighbour;
    } cases[] = {
        {L"percent", L"Korvid 50%", L"Korvid 50", false},
        {L"omega", L"\u03a9mega Korvid", L"Omega Korvid", false},
        {L"eacute", L"Caf\u00e9 Korvid", L"Caf\u0398 Korvid", false},
        {L"space", L"Korvid ", L"Korvid", false},
        {L"space-empty", L"Korvid ", L"Korvid", true},
    };
    for (const Case& c : cases) {
        Installation install(c.test, c.folder);
        install.Make({L"uninstall.lng", L"a.txt"}, "a.txt\r\n");
        const std::wstring neighbour = install.root + L"\\" + c.neighbour;
        CreateDirectoryW(neighbour.c_str(), nullptr);
        if (!c.emptyNeighbour) {
            ASSERT_FALSE(harness::InstallTool(neighbour).empty());
            ASSERT_TRUE(harness::WriteFileBytes(neighbour + L"\\uninstall.lng", "data"));
        }
        const std::string neighbourTool = harness::ReadFileBytes(neighbour + L"\\Uninstall.exe");

        RunSilentlyToTheEnd(install, true);
        EXPECT_TRUE(WaitUntilGone(install.folder, 30000)) << c.test;
        ULONGLONG deadline = GetTickCount64() + 10000;
        while (!Scripts().empty() && GetTickCount64() < deadline) Sleep(100);
        EXPECT_TRUE(Scripts().empty()) << c.test;
        EXPECT_TRUE(ExistsExactly(neighbour)) << c.test;
        if (!c.emptyNeighbour) {
            EXPECT_EQ(neighbourTool, harness::ReadFileBytes(neighbour + L"\\Uninstall.exe")) << c.test;
            EXPECT_EQ("data", harness::ReadFileBytes(neighbour + L"\\uninstall.lng")) << c.test;
        }
    }
}

TEST(Uninstall, InteractiveRunInOrderWithFilesInUse)
{
    // The product's own folder name in other letters: it may be scheduled for deletion at restart.
    Installation install(L"restart", L"korvid");
    std::string list = "sub\r\nsub\\a.txt\r\nreadonly.txt\r\nkbxlng.dll\r\nKorvid.exe\r\nKorvid.exe.linger\r\n"
                       "Korvid.exe.args.txt\r\nheld.txt\r\nUninstall.exe\r\n";
    install.Make({L"sub\\", L"sub\\a.txt", L"readonly.txt", L"held.txt"}, list);
    SetFileAttributesW(install.Path(L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(CopyFileW(harness::PathFromEnvironment(L"KORVID_UNINSTALL_LNG").c_str(),
                          install.Path(L"kbxlng.dll").c_str(), FALSE));
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.exe." + std::to_wstring(n) + L".tmp"), "old"));
    const std::wstring browserData = install.temp + L"\\Korvid.exe.WebView2";
    CreateDirectoryW(browserData.c_str(), nullptr);
    Markers markers;

    // A running archiver: its file cannot be deleted but can be renamed. A file held open without
    // sharing can be neither.
    ASSERT_TRUE(harness::InstallRecorder(install.Path(L"Korvid.exe"), 120000));
    auto archiver = std::make_unique<RunningProgram>(install.Path(L"Korvid.exe"), L"");
    ASSERT_TRUE(harness::WaitForRecordedRuns(install.Path(L"Korvid.exe"), 1, 15000));
    UniqueFileHandle held(CreateFileW(install.Path(L"held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
    ASSERT_TRUE(held.valid());

    RunningProgram program(install.tool, L"", install.Environment());
    ASSERT_TRUE(program.Started());
    // The language module's caption, the tool's own question (the module has none).
    harness::WindowInfo question = WaitForBox(program.ProcessId(), ConfirmationText());
    EXPECT_EQ(L"Module uninstall caption", question.caption);
    ASSERT_TRUE(harness::PressButton(question.window, IDYES));

    // The restart box comes after everything but the script; its texts are the module's, although
    // the module was released before the files (and so could be deleted).
    harness::WindowInfo restart = WaitForBox(program.ProcessId(), L"Module restart text");
    EXPECT_EQ(L"Module uninstall caption", restart.caption);
    // The entry goes last, once the tool has left the folder.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProductKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Korvid.ZIP"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey));
    for (const wchar_t* entry : {L"sub", L"readonly.txt", L"kbxlng.dll", L"Korvid.exe", L"Uninstall.lst"})
        EXPECT_FALSE(ExistsExactly(install.Path(entry))) << entry;
    EXPECT_FALSE(ExistsExactly(browserData));
    EXPECT_TRUE(ExistsExactly(install.Path(L"Korvid.exe.5.tmp")));
    EXPECT_TRUE(ExistsExactly(install.Path(L"held.txt")));
    EXPECT_TRUE(IsPendingDeletion(install.Path(L"Korvid.exe.5.tmp")));
    EXPECT_TRUE(IsPendingDeletion(install.Path(L"held.txt")));
    EXPECT_FALSE(IsPendingDeletion(install.folder));
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(ExistsExactly(install.tool));
    ASSERT_TRUE(harness::PressButton(restart.window, IDOK));
    ASSERT_TRUE(program.WaitForExit(20000));
    EXPECT_EQ(3010u, program.ExitCode()) << "done, with files left for the restart";
    EXPECT_TRUE(IsPendingDeletion(install.folder));
    ExpectMarkers(false);
    EXPECT_FALSE(ExistsExactly(install.tool)) << "moved out of the folder before the exit";

    // The script deletes the tool; the folder stays until the restart.
    EXPECT_TRUE(WaitUntilGone(install.tool, 30000));
    ULONGLONG deadline = GetTickCount64() + 10000;
    while (!Scripts().empty() && GetTickCount64() < deadline) Sleep(100);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(ExistsExactly(install.folder));

    archiver.reset();
    held.reset();
    for (int n = 0; n < 5; ++n) DeleteFileW(install.Path(L"Korvid.exe." + std::to_wstring(n) + L".tmp").c_str());
    RunningProgram restartWine(L"C:\\windows\\system32\\wineboot.exe", L"-r");
    ASSERT_TRUE(restartWine.Started());
    ASSERT_TRUE(restartWine.WaitForExit(120000));
    EXPECT_FALSE(ExistsExactly(install.Path(L"Korvid.exe.5.tmp")));
    EXPECT_FALSE(ExistsExactly(install.Path(L"held.txt")));
    EXPECT_FALSE(ExistsExactly(install.folder));
}

TEST(Uninstall, SilentRunWithFileInUseSchedulesTheFolderTooAndShowsNothing)
{
    Installation install(L"silent-inuse", L"Korvid");
    // The deletion scheduled here is not carried out: the list of scheduled deletions is put back.
    SavedRegistryValue pending(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations");
    install.Make({L"held.txt", L"a.txt"}, "held.txt\r\na.txt\r\n");
    UniqueFileHandle held(CreateFileW(install.Path(L"held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
    ASSERT_TRUE(held.valid());
    // Done, with a file left for the restart: the code deployment tools read as "restart needed".
    RunSilentlyToTheEnd(install, false, nullptr, 3010);
    EXPECT_FALSE(ExistsExactly(install.Path(L"a.txt")));
    EXPECT_TRUE(IsPendingDeletion(install.Path(L"held.txt")));
    EXPECT_TRUE(IsPendingDeletion(install.folder));
}

TEST(Uninstall, PortableSettingsAreRemovedFromTheFile)
{
    // Not in the list: the file stays, without the user's settings; the registry's product key is
    // not the portable installation's and stays.
    Installation install(L"portable");
    install.Make({L"a.txt"}, "a.txt\r\n");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.ini"),
                                        "[Setup]\r\nHKCU\\Setup\\Links\\Desktop=\"1\"\r\nHKCU\\Paths\\TempFolder=\"x\"\r\n"));
    Markers markers;
    RunSilentlyToTheEnd(install, false);
    std::string saved = harness::ReadFileBytes(install.Path(L"Korvid.ini"));
    EXPECT_FALSE(saved.empty());
    std::wstring text;
    for (size_t i = 0; i + 1 < saved.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(saved[i]) | (saved[i + 1] << 8)));
    EXPECT_EQ(std::wstring::npos, text.find(L"HKCU")) << std::string(text.begin(), text.end());
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Korvid\\Setup"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey));
}

TEST(Uninstall, ListedPortableSettingsFileIsNotWrittenAgain)
{
    // Written again at exit, the deleted file would keep the install folder from going; so would
    // the text of an earlier save that was cut short before it took the file's place, in a run that
    // itself has nothing to save (".rev" is ours already, so no previous owner is recorded).
    SavedRegistryValue rev(HKEY_CLASSES_ROOT, L".rev", L"");
    rev.SetString(L"Korvid.REV");
    Installation install(L"portable-listed");
    install.Make({L"uninstall.lng", L"a.txt"}, "a.txt\r\nKorvid.ini\r\n");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.ini"), "HKCU\\Setup\\Links\\Desktop=\"1\"\r\n"));
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.ini.tmp"), "HKCU\\Setup\\Links\\Desktop=\"0\"\r\n"));
    RunSilentlyToTheEnd(install, true);
    EXPECT_TRUE(WaitUntilGone(install.folder, 30000));
}

TEST(Uninstall, PortableRunKeepsToItsOwnSettingsFile)
{
    // The user's roaming settings file, with lines the settings store would not write back and a
    // temporary folder of its own: once the portable file is deleted as an installed file, the run
    // must neither take its settings nor rewrite it.
    wchar_t appData[MAX_PATH] = {};
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData));
    const std::wstring roamingFolder = std::wstring(appData) + L"\\Korvid";
    ASSERT_FALSE(ExistsExactly(roamingFolder)) << "the prefix already has a roaming settings folder";
    struct RoamingFile {
        explicit RoamingFile(const std::wstring& path) : folder(path) { CreateDirectoryW(folder.c_str(), nullptr); }
        ~RoamingFile()
        {
            DeleteFileW((folder + L"\\Korvid.ini").c_str());
            RemoveDirectoryW(folder.c_str());
        }
        std::wstring folder;
    } roaming(roamingFolder);

    Installation install(L"portable-roaming");
    const std::wstring victim = install.root + L"\\victim";
    const std::wstring victimData = victim + L"\\Korvid.exe.WebView2";
    ASSERT_TRUE(CreateDirectoryW(victim.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(victimData.c_str(), nullptr));
    ASSERT_TRUE(harness::WriteFileBytes(victimData + L"\\cache.bin", "cache"));
    std::string victimPath;
    for (wchar_t c : victim) victimPath.push_back(static_cast<char>(c));
    const std::string roamingBytes = "; the user's own settings\r\n[Paths]\r\nHKCU\\Paths\\TempFolder=\"" + victimPath +
                                     "\"\r\nHKCU\\Setup\\Links\\Desktop=\"1\"\r\nunknown line\r\n";
    ASSERT_TRUE(harness::WriteFileBytes(roamingFolder + L"\\Korvid.ini", roamingBytes));

    install.Make({L"uninstall.lng", L"a.txt"}, "a.txt\r\nKorvid.ini\r\n");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.ini"), "HKCU\\Setup\\Links\\Desktop=\"1\"\r\n"));
    const std::wstring browserData = install.temp + L"\\Korvid.exe.WebView2";
    CreateDirectoryW(browserData.c_str(), nullptr);
    RunSilentlyToTheEnd(install, true);
    EXPECT_TRUE(WaitUntilGone(install.folder, 30000));
    EXPECT_FALSE(ExistsExactly(browserData));
    ULONGLONG deadline = GetTickCount64() + 10000;
    while (!Scripts().empty() && GetTickCount64() < deadline) Sleep(100);

    EXPECT_EQ(roamingBytes, harness::ReadFileBytes(roamingFolder + L"\\Korvid.ini"));
    EXPECT_EQ("cache", harness::ReadFileBytes(victimData + L"\\cache.bin"));
    EXPECT_TRUE(harness::UninstallScriptsIn(victim).empty());
}
