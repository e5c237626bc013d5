// The context-menu package installer as the probe starts it from its own folder: the argument
// recorder plays the installer and stays a while (or until the test lets it go), so that waiting or
// not shows in whether it is still running when the operation has returned.

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/recorded_runs.h"
#include "harness/test_files.h"
#include "harness/window_probe.h"
#include "shell_test_support.h"
#include "util/unique_resource.h"

using namespace shelltest;

namespace {

const wchar_t kSetupKey[] = L"Software\\Korvid\\Setup";

// Returns true if any process with the installer's file name exists, compared without regard to
// case, whichever folder it was started from.
bool InstallerRunning()
{
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        // The invalid handle is released rather than passed to the handle's closing code.
        snapshot.release();
        return false;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (CompareStringOrdinal(entry.szExeFile, -1, L"KbxExtInstaller.exe", -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
}

bool WaitUntilInstallerEnded()
{
    // Polls at most 600 times, 50 ms apart, which is about 30 seconds.
    for (int i = 0; i < 600; ++i) {
        if (!InstallerRunning()) return true;
        Sleep(50);
    }
    return false;
}

class ContextMenuPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An installer left from an earlier test would make the running checks here meaningless.
        ASSERT_FALSE(InstallerRunning());
        CleanShellRegistrations();
    }
    void TearDown() override
    {
        // Teardown waits so that a lingering installer does not make the next test's SetUp fail.
        EXPECT_TRUE(WaitUntilInstallerEnded());
        CleanShellRegistrations();
    }

    // A program folder with the package and the recorder as its installer.
    static std::wstring PrepareFolder(const ProbeFolder& folder, unsigned lingerMilliseconds)
    {
        // The package file must be next to the installer. Without it, nothing is started, as the
        // missing-package test shows.
        folder.AddFile(L"KbxExtPackage.msix");
        std::wstring installer = folder.File(L"KbxExtInstaller.exe");
        EXPECT_TRUE(harness::InstallRecorder(installer, lingerMilliseconds));
        return installer;
    }
};

TEST_F(ContextMenuPackageTest, InstallStartsTheInstallerAndDoesNotWaitForIt)
{
    ProbeFolder folder(L"package-install");
    const std::wstring installer = PrepareFolder(folder, 0);
    // The installer stays until the test lets it go, which is only once the operation has returned:
    // an operation that waited for it would never return.
    const std::wstring hold = installer + L".hold";
    // The hold file keeps the recorder running. LetGo deletes it when the test ends, including on
    // a failed ASSERT, so the recorder can then exit.
    ASSERT_TRUE(harness::WriteFileBytes(hold, ""));
    struct LetGo {
        const std::wstring& file;
        ~LetGo() { DeleteFileW(file.c_str()); }
    } letGo{hold};

    const std::unique_ptr<harness::RunningProgram> probe = folder.Start(L"package install extAll");
    ASSERT_TRUE(probe->Started()) << probe->StartError();
    // If the operation waited for the installer, this wait would time out, because the hold file
    // is only deleted after the test ends.
    ASSERT_TRUE(probe->WaitForExit(60000)) << "the operation waits for the installer";
    EXPECT_EQ(0u, probe->ExitCode() & 0xFF000000u);

    // The installer outliving the operation shows the operation did not wait for it.
    EXPECT_TRUE(InstallerRunning());
    ASSERT_TRUE(harness::WaitForRecordedRuns(installer, 1, 10000));
    std::vector<harness::RecordedRun> runs = harness::RecordedRuns(installer);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, (std::vector<std::wstring>{L"-install", L"-extall"}));
    // After starting the installer, the setting is set to 1.
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu"), 1u);
}

TEST_F(ContextMenuPackageTest, InstallWithoutExtAllPassesOnlyInstall)
{
    ProbeFolder folder(L"package-install-plain");
    const std::wstring installer = PrepareFolder(folder, 0);
    ASSERT_TRUE(folder.Run(L"package install").finished);
    ASSERT_TRUE(harness::WaitForRecordedRuns(installer, 1, 10000));
    std::vector<harness::RecordedRun> runs = harness::RecordedRuns(installer);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, std::vector<std::wstring>{L"-install"});
}

TEST_F(ContextMenuPackageTest, RemovalWaitsForTheInstallerToEnd)
{
    ProbeFolder folder(L"package-remove");
    // The recorder lingers for 2 seconds. An operation that returned without waiting would leave
    // it running at the next check.
    const std::wstring installer = PrepareFolder(folder, 2000);
    // The four bytes form the DWORD 1 in little-endian order, marking the context menu as
    // installed before the removal.
    RegSetKeyValueW(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu", REG_DWORD, "\x01\0\0\0", 4);
    ASSERT_TRUE(folder.Run(L"package remove extAll").finished);

    EXPECT_FALSE(InstallerRunning());
    std::vector<harness::RecordedRun> runs = harness::RecordedRuns(installer);
    ASSERT_EQ(runs.size(), 1u);
    // Removal passes only "-Uninstall", even though extAll was given on the command line.
    EXPECT_EQ(runs[0].arguments, std::vector<std::wstring>{L"-Uninstall"});
    // The setting drops to 0 once the installer has ended.
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu"), 0u);
}

TEST_F(ContextMenuPackageTest, MissingPackageOrInstallerStartsNothingAndKeepsTheSetting)
{
    struct Case {
        const wchar_t* folderName;
        bool package;
        bool installer;
    } cases[] = {{L"package-no-msix", false, true}, {L"package-no-installer", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderName);
        ProbeFolder folder(c.folderName);
        if (c.package) folder.AddFile(L"KbxExtPackage.msix");
        const std::wstring installer = folder.File(L"KbxExtInstaller.exe");
        const std::wstring elsewhere = folder.File(L"recorder.exe");
        ASSERT_TRUE(harness::InstallRecorder(c.installer ? installer : elsewhere));
        // 7 is a value neither operation writes (they write 1 or 0), so finding it unchanged shows
        // the setting was not touched.
        RegSetKeyValueW(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu", REG_DWORD, "\x07\0\0\0", 4);

        for (const wchar_t* arguments : {L"package install", L"package remove"}) {
            ASSERT_TRUE(folder.Run(arguments).finished);
            EXPECT_TRUE(harness::RecordedRuns(installer).empty());
            EXPECT_TRUE(harness::RecordedRuns(elsewhere).empty());
            EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu"), 7u);
        }
    }
}

// The shell reports an installer that cannot be started in a box of its own; nothing was installed
// or removed, so the setting keeps telling what the last started installer did.
TEST_F(ContextMenuPackageTest, AnInstallerThatCannotBeStartedLeavesTheSetting)
{
    ProbeFolder folder(L"package-installer-not-a-program");
    ASSERT_TRUE(folder.AddFile(L"KbxExtPackage.msix"));
    // A file that is not a program makes the start fail. The shell shows a message box that must
    // be confirmed before the probe can exit.
    ASSERT_TRUE(folder.AddFile(L"KbxExtInstaller.exe", "not a program"));
    RegSetKeyValueW(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu", REG_DWORD, "\x07\0\0\0", 4);
    for (const wchar_t* arguments : {L"package install", L"package remove"}) {
        SCOPED_TRACE(arguments);
        std::unique_ptr<harness::RunningProgram> probe = folder.Start(arguments);
        ASSERT_TRUE(probe->Started());
        // Waits up to 20 seconds for any window of the probe's process, which is the error box.
        const HWND box = harness::WaitForWindow(probe->ProcessId(), nullptr, 20000);
        ASSERT_NE(nullptr, box);
        // Confirming the box lets the operation go on and the probe exit.
        ASSERT_TRUE(harness::PressButton(box, IDOK));
        ASSERT_TRUE(probe->WaitForExit(20000));
        EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu"), 7u);
    }
}

TEST_F(ContextMenuPackageTest, PortableModeWithIntegrationOffStartsNothing)
{
    ProbeFolder folder(L"package-portable");
    const std::wstring installer = PrepareFolder(folder, 0);
    // A portable settings file that turns integration off stops both the install and the removal
    // before any program is started.
    ASSERT_TRUE(folder.AddFile(L"Korvid.ini", "Global\\Integration=0\r\n"));
    for (const wchar_t* arguments : {L"package install", L"package remove"}) {
        ASSERT_TRUE(folder.Run(arguments).finished);
        EXPECT_TRUE(harness::RecordedRuns(installer).empty());
    }
    // The setting was never written, not merely left at a value.
    EXPECT_FALSE(ReadNumber(HKEY_CURRENT_USER, kSetupKey, L"NewContextMenu").has_value());
}

}  // namespace
