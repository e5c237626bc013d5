// What an uninstall run of the built Uninstall.exe leaves behind on purpose: a folder the user
// named himself is never handed to the restart, and files the user put into the install folder
// keep it alive after the script has deleted the tool.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/process_runner.h"
#include "harness/restart_deletions.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "harness/window_probe.h"
#include "util/unique_resource.h"

using harness::RunningProgram;

namespace {

using harness::PathExists;

// The tool in a folder of the given name, with a temporary folder of its own beside it.
struct LeftoversInstall : harness::ToolInstall {
    LeftoversInstall(const std::wstring& testName, const std::wstring& folderName)
        : ToolInstall(L"leftovers-" + testName, folderName)
    {
    }
    // The script deletes itself last: once it is gone, it has done all it does.
    bool WaitForTheScript() const
    {
        for (int i = 0; i < 300; ++i) {
            if (harness::UninstallScripts().empty() && !PathExists(tool)) return true;
            Sleep(100);
        }
        return false;
    }
};

// The first visible box of the process other than the one given.
HWND WaitForBoxOtherThan(DWORD processId, HWND previous)
{
    for (int i = 0; i < 400; ++i) {
        for (HWND window : harness::VisibleTopLevelWindows(processId)) {
            if (window != previous) return window;
        }
        Sleep(50);
    }
    return nullptr;
}

}  // namespace

// A file in use makes the run hand it to the restart, and with it the install folder, but only when
// that folder bears the product's name: a folder the user chose may hold more than the product.
TEST(UninstallLeftovers, OnlyTheProductsOwnFolderIsDeletedAtRestart)
{
    struct Case {
        const wchar_t* folderName;
        bool folderScheduled;
    } cases[] = {{L"KORVID", true}, {L"Archiver", false}, {L"Korvid2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.folderName, c.folderName + wcslen(c.folderName)));
        // Nothing scheduled here is carried out: the list of scheduled deletions is put back.
        SavedRegistryValue pending(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                                   L"PendingFileRenameOperations");
        LeftoversInstall install(std::wstring(L"restart-") + c.folderName, c.folderName);
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"held.txt"), "data"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "held.txt\r\n"));
        UniqueFileHandle held(
            CreateFileW(install.Path(L"held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());

        RunningProgram program(install.tool, L"", install.Environment());
        ASSERT_TRUE(program.Started()) << program.StartError();
        HWND question = harness::WaitForWindow(program.ProcessId(), L"#32770", 20000);
        ASSERT_NE(nullptr, question);
        ASSERT_TRUE(harness::PressButton(question, IDYES));
        HWND restart = WaitForBoxOtherThan(program.ProcessId(), question);
        ASSERT_NE(nullptr, restart) << "no restart box";
        ASSERT_TRUE(harness::PressButton(restart, IDOK));
        ASSERT_TRUE(program.WaitForExit(20000));

        EXPECT_TRUE(harness::IsPendingDeletion(install.Path(L"held.txt")));
        EXPECT_EQ(c.folderScheduled, harness::IsPendingDeletion(install.folder));
        EXPECT_TRUE(install.WaitForTheScript());
    }
}

// The script deletes the tool, its language file and then the folder, which goes only when it is
// empty: a file of the user's own, not in the list, keeps it.
TEST(UninstallLeftovers, TheUsersOwnFileKeepsTheFolderAfterTheScript)
{
    struct Case {
        const wchar_t* test;
        const wchar_t* ownFile;
    } cases[] = {{L"own-file", L"my notes.txt"}, {L"nothing-of-the-user", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.test, c.test + wcslen(c.test)));
        LeftoversInstall install(c.test, L"Korvid");
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"listed.txt"), "data"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"uninstall.lng"), "; a translation\r\n"));
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), "listed.txt\r\n"));
        if (c.ownFile) {
            ASSERT_TRUE(harness::WriteFileBytes(install.Path(c.ownFile), "mine"));
        }

        RunningProgram program(install.tool, L"-s", install.Environment());
        ASSERT_TRUE(program.Started()) << program.StartError();
        ASSERT_TRUE(program.WaitForExit(30000));
        EXPECT_EQ(0u, program.ExitCode());
        ASSERT_TRUE(install.WaitForTheScript());

        for (const wchar_t* gone : {L"Uninstall.exe", L"uninstall.lng", L"listed.txt", L"Uninstall.lst"})
            EXPECT_FALSE(PathExists(install.Path(gone))) << std::string(gone, gone + wcslen(gone));
        if (c.ownFile) {
            EXPECT_EQ("mine", harness::ReadFileBytes(install.Path(c.ownFile)));
        } else {
            EXPECT_FALSE(PathExists(install.folder));
        }
    }
}
