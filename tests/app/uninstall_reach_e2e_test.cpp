// How far the uninstall run of the built Uninstall.exe reaches, and what it claims: a link in the
// archiver's browser data is removed as a link, a list of refused entries removes nothing, a file
// the system will not delete at the restart is reported as left, and a settings file with bytes
// that cannot be decoded is read whole and never written over.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/folder_link.h"
#include "harness/own_strings.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/refused_key.h"
#include "harness/restart_deletions.h"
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
const wchar_t kUninstallEntryKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
const DWORD kListUnreadable = 2;
const DWORD kFailed = 1603;

using harness::OwnString;
using harness::PathExists;

using harness::KeyExists;

// The uninstall entry, as setup leaves it; whatever the run leaves of it goes with the object.
struct UninstallEntry {
    UninstallEntry() { RegSetKeyValueW(HKEY_LOCAL_MACHINE, kUninstallEntryKey, L"DisplayName", REG_SZ, L"Korvid", 14); }
    ~UninstallEntry() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallEntryKey); }
};

// The tool in C:\korvid-tests\reach-<name>\Korvid, a temporary folder of its own beside it.
struct Install : harness::ToolInstall {
    explicit Install(const std::wstring& testName) : ToolInstall(L"reach-" + testName) {}
    bool ScriptWritten() const { return !harness::UninstallScripts().empty(); }
    // The script deletes the tool and then itself: once both are gone, it has done all it does.
    bool WaitForTheScript() const
    {
        for (int i = 0; i < 300; ++i) {
            if (!ScriptWritten() && !PathExists(tool)) return true;
            Sleep(100);
        }
        return false;
    }
};

// A silent run: no window at any time; its exit code.
DWORD RunSilently(const Install& install)
{
    RunningProgram program(install.tool, L"-s", install.Environment());
    EXPECT_TRUE(program.Started()) << program.StartError();
    for (int i = 0; i < 600; ++i) {
        EXPECT_TRUE(harness::VisibleTopLevelWindows(program.ProcessId()).empty());
        if (program.WaitForExit(50)) return program.ExitCode();
    }
    ADD_FAILURE() << "the silent run did not end";
    return 0xFFFFFFFF;
}

// Waits for a box of the process other than the one given, and reads it.
harness::WindowInfo WaitForBoxOtherThan(DWORD processId, HWND previous)
{
    for (int i = 0; i < 400; ++i) {
        for (HWND window : harness::VisibleTopLevelWindows(processId)) {
            if (window != previous) return harness::ReadWindow(window);
        }
        Sleep(50);
    }
    ADD_FAILURE() << "no box";
    return harness::WindowInfo();
}

// An interactive run: the question answered Yes, then the one box after it read and answered OK.
// The box's text and the exit code.
std::wstring RunAnsweringTheBox(const Install& install, DWORD& exitCode)
{
    RunningProgram program(install.tool, L"", install.Environment());
    EXPECT_TRUE(program.Started()) << program.StartError();
    harness::WindowInfo question = WaitForBoxOtherThan(program.ProcessId(), nullptr);
    EXPECT_TRUE(harness::PressButton(question.window, IDYES));
    harness::WindowInfo box = WaitForBoxOtherThan(program.ProcessId(), question.window);
    EXPECT_EQ(OwnString(IDS_UNINSTALLKBX), box.caption);
    EXPECT_TRUE(harness::PressButton(box.window, IDOK));
    EXPECT_TRUE(program.WaitForExit(20000));
    exitCode = program.ExitCode();
    return box.TextOf(L"Static");
}

}  // namespace

// The browser data lies in the user's temporary folder, where the user's programs can put a link:
// the link goes as a link, and the folder it points to keeps everything it holds.
TEST(UninstallReach, LinkInsideTheBrowserDataIsNotFollowed)
{
    Install install(L"browser-link");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"a.txt"), "a"));
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "a.txt\r\n"));
    const std::wstring userData = install.root + L"\\documents";
    ASSERT_TRUE(CreateDirectoryW(userData.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((userData + L"\\sub").c_str(), nullptr));
    ASSERT_TRUE(harness::WriteFileBytes(userData + L"\\precious.txt", "mine"));
    ASSERT_TRUE(harness::WriteFileBytes(userData + L"\\sub\\more.txt", "mine too"));

    const std::wstring browserData = install.temp + L"\\Korvid.exe.WebView2";
    const std::wstring profile = browserData + L"\\EBWebView\\Default";
    ASSERT_TRUE(CreateDirectoryW(browserData.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((browserData + L"\\EBWebView").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(profile.c_str(), nullptr));
    ASSERT_TRUE(harness::WriteFileBytes(browserData + L"\\cache.bin", "cache"));
    ASSERT_TRUE(harness::WriteFileBytes(profile + L"\\History", "history"));
    const std::wstring link = profile + L"\\Downloads";
    ASSERT_TRUE(harness::MakeFolderLink(link, userData));
    struct Unlink {
        std::wstring link;
        ~Unlink() { harness::RemoveFolderLink(link); }
    } unlink{link};
    // A link to an empty folder: removing the link by its name would take that folder where the
    // system resolves the name (Wine does).
    const std::wstring emptyUserFolder = install.root + L"\\empty";
    ASSERT_TRUE(CreateDirectoryW(emptyUserFolder.c_str(), nullptr));
    const std::wstring emptyLink = browserData + L"\\EBWebView\\Crashpad";
    ASSERT_TRUE(harness::MakeFolderLink(emptyLink, emptyUserFolder));
    Unlink unlinkEmpty{emptyLink};

    EXPECT_EQ(0u, RunSilently(install));
    EXPECT_TRUE(install.WaitForTheScript());

    EXPECT_EQ("mine", harness::ReadFileBytes(userData + L"\\precious.txt"));
    EXPECT_EQ("mine too", harness::ReadFileBytes(userData + L"\\sub\\more.txt"));
    EXPECT_TRUE(PathExists(emptyUserFolder));
    // The browser's own files go; the link, where the system cannot remove one (Wine cannot), stays
    // as a link and keeps its folders.
    EXPECT_FALSE(PathExists(browserData + L"\\cache.bin"));
    EXPECT_FALSE(PathExists(profile + L"\\History"));
    const DWORD attributes = GetFileAttributesW(link.c_str());
    EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    EXPECT_FALSE(PathExists(install.Path(L"a.txt")));
}

// Entries that are all refused (absolute paths, paths leaving the folder) are as good as none:
// nothing is removed, and list and tool stay for a list that can be read.
TEST(UninstallReach, ListOfRefusedEntriesKeepsEverything)
{
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "interactive");
        Install install(silent ? L"refused-silent" : L"refused-interactive");
        const std::wstring outside = install.root + L"\\outside.txt";
        ASSERT_TRUE(harness::WriteFileBytes(outside, "outside"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.exe"), "archiver"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"uninstall.lng"), "; a translation\r\n"));
        const std::string list = "..\\outside.txt\r\n" + harness::AsciiBytes(outside) + "\r\n" + harness::AsciiBytes(install.folder) +
                                 "\\Korvid.exe\r\n\\Korvid\\Korvid.exe\r\nC:Korvid.exe\r\n";
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), list));
        UninstallEntry entry;

        DWORD exitCode = 0;
        if (silent) {
            exitCode = RunSilently(install);
        } else {
            std::wstring expected = OwnString(IDS_LISTUNREADABLE);
            expected.replace(expected.find(L"%s"), 2, L"Uninstall.lst");
            EXPECT_EQ(expected, RunAnsweringTheBox(install, exitCode));
        }
        EXPECT_EQ(kListUnreadable, exitCode);
        EXPECT_EQ(list, harness::ReadFileBytes(install.Path(L"Uninstall.lst")));
        EXPECT_TRUE(PathExists(install.tool));
        EXPECT_TRUE(PathExists(install.Path(L"Korvid.exe")));
        EXPECT_TRUE(PathExists(install.Path(L"uninstall.lng")));
        EXPECT_TRUE(PathExists(outside));
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey));
        EXPECT_FALSE(install.ScriptWritten());
    }
}

// A file in use whose deletion at the restart the system refuses (without rights to its list of
// such deletions, or on a network share) would stay for good: it is not counted as waiting for a
// restart; the run says which files are left (unless silent) and ends with 1603, and the list, the
// tool and the entry stay with them, so that the run can be made again.
TEST(UninstallReach, FileTheRestartWillNotDeleteIsReportedAsLeft)
{
    for (bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "interactive");
        SavedRegistryValue pending(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations");
        Install install(silent ? L"restart-refused-silent" : L"restart-refused-interactive");
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"held.dll"), "in use"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"a.txt"), "a"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"uninstall.lng"), "; a translation\r\n"));
        const std::string list = "held.dll\r\na.txt\r\nUninstall.exe\r\nUninstall.lst\r\n";
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), list));
        UniqueFileHandle held(CreateFileW(install.Path(L"held.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        const std::vector<std::wstring> before = harness::PendingDeletions();
        UninstallEntry entry;
        harness::RefusedKey refused(HKEY_LOCAL_MACHINE, kSessionManagerKey);
        ASSERT_TRUE(refused.refused());

        DWORD exitCode = 0;
        if (silent) {
            exitCode = RunSilently(install);
        } else {
            const std::wstring text = RunAnsweringTheBox(install, exitCode);
            EXPECT_EQ(OwnString(IDS_FILESLEFT) + L"\r\n\r\n" + install.Path(L"held.dll"), text);
        }
        EXPECT_EQ(kFailed, exitCode);
        EXPECT_EQ(before, harness::PendingDeletions());
        EXPECT_EQ("in use", harness::ReadFileBytes(install.Path(L"held.dll")));
        EXPECT_FALSE(PathExists(install.Path(L"held.dll.0.tmp")));
        EXPECT_FALSE(PathExists(install.Path(L"a.txt")));
        // Still listed, so that the leftover is seen and the run can be made again.
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey));
        EXPECT_EQ(list, harness::ReadFileBytes(install.Path(L"Uninstall.lst")));
        EXPECT_TRUE(PathExists(install.tool));
        EXPECT_TRUE(PathExists(install.Path(L"uninstall.lng")));
        EXPECT_FALSE(install.ScriptWritten());
    }
}

// A portable settings file in UTF-8 with bytes that cannot be decoded: its first line is read (the
// byte-order mark is not taken for part of it), so are the lines after the bad bytes, and the file
// is never written over.
TEST(UninstallReach, SettingsFileWithBadBytesIsReadWholeAndKept)
{
    Install install(L"ini-bad-bytes");
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"a.txt"), "a"));
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "a.txt\r\n"));
    // Integration off: the run may change nothing outside the file, so the uninstall entry stays
    // only if the first line was read.
    const std::string ini = "\xEF\xBB\xBFGlobal\\Integration=0\r\n"
                            "HKCU\\Setup\\Note=\"caf\xE9\"\r\n"
                            "HKCU\\Setup\\Old=\"\xF8\x88\x80\x80\x80\"\r\n"
                            "HKCU\\Setup\\Links\\Desktop=1\r\n"
                            "archiver\\own=bin:0102\r\n";
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Korvid.ini"), ini));
    UninstallEntry entry;

    EXPECT_EQ(0u, RunSilently(install));
    EXPECT_TRUE(install.WaitForTheScript());

    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallEntryKey));
    EXPECT_EQ(ini, harness::ReadFileBytes(install.Path(L"Korvid.ini")));
    EXPECT_FALSE(PathExists(install.Path(L"a.txt")));
}
