// The tool run by deployment tools and package managers: nobody answers a window, and the exit code
// is all they learn. The sample product in a folder with a blank, a snapshot of the machine before
// it, and after each run a comparison item by item.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/removal_program.h"
#include "harness/sample_product.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "harness/window_probe.h"
#include "harness/windows_version.h"
#include "run_lock_probe.h"
#include "util/unique_resource.h"

using harness::ToUtf8;

namespace {

const wchar_t kToolName[] = L"Uninstall.exe";

using harness::KeyExists;

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

bool IsToolName(const wchar_t* name) { return CompareStringOrdinal(name, -1, kToolName, -1, TRUE) == CSTR_EQUAL; }

std::set<DWORD> ToolProcesses()
{
    std::set<DWORD> ids;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (IsToolName(entry.szExeFile)) ids.insert(entry.th32ProcessID);
    return ids;
}

// Visible windows of any run of the tool: the one started and those its script starts.
size_t ToolWindows()
{
    size_t count = 0;
    for (DWORD id : ToolProcesses()) count += harness::VisibleTopLevelWindows(id).size();
    return count;
}

// The folders of the scripts that delete the tool: one for each uninstall run until its script ends.
std::set<std::wstring> Scripts()
{
    const std::vector<std::wstring> folders = harness::UninstallScripts();
    return std::set<std::wstring>(folders.begin(), folders.end());
}

struct UnattendedRun {
    bool exited = false;
    bool settled = false;  // no run of the tool and no new script left
    DWORD exitCode = 0;
    size_t windowsSeen = 0;
};

// Runs the command text as a package manager does, watching for windows until the program, its
// script and the script's runs of the tool have ended.
UnattendedRun RunUnattended(std::unique_ptr<harness::RunningProgram> program, DWORD timeoutMilliseconds = 120000,
                            const std::function<void()>& atExit = nullptr)
{
    UnattendedRun run;
    const std::set<std::wstring> earlierScripts = Scripts();
    if (!program->Started()) return run;
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    while (!run.exited && GetTickCount64() < deadline) {
        run.windowsSeen += ToolWindows();
        run.exited = program->WaitForExit(50);
    }
    if (!run.exited) return run;
    // What a deployment sees and does the moment the process has ended.
    if (atExit) atExit();
    run.exitCode = program->ExitCode();
    while (GetTickCount64() < deadline) {
        run.windowsSeen += ToolWindows();
        bool newScript = false;
        for (const std::wstring& name : Scripts()) newScript = newScript || !earlierScripts.count(name);
        if (!newScript && ToolProcesses().empty()) {
            run.settled = true;
            break;
        }
        Sleep(100);
    }
    return run;
}

// The files under the folder, by their paths relative to it, with their sizes.
std::set<std::wstring> FilesUnder(const std::wstring& folder, const std::wstring& relative = L"")
{
    std::set<std::wstring> files;
    WIN32_FIND_DATAW data;
    const std::wstring at = relative.empty() ? folder : folder + L"\\" + relative;
    UniqueFindHandle search(FindFirstFileW((at + L"\\*").c_str(), &data));
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &data) != FALSE) {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::set<std::wstring> inner = FilesUnder(folder, path);
            files.insert(inner.begin(), inner.end());
        } else {
            files.insert(path + L" " + std::to_wstring(data.nFileSizeLow));
        }
    }
    return files;
}

// The entry's quiet command line, started as a package manager starts it: a command text, from
// the system folder.
std::unique_ptr<harness::RunningProgram> StartQuietUninstall(const std::wstring& extra = L"")
{
    return std::make_unique<harness::RunningProgram>(
        harness::CommandLineText{harness::UninstallEntryText(L"QuietUninstallString") + extra}, SystemFolder());
}

class Deployment : public testing::Test {
protected:
    void SetUp() override
    {
        version_ = std::make_unique<harness::WindowsVersionScope>(kToolName, harness::WindowsVersion::Windows10);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, harness::kUninstallEntryKey);
        const std::wstring name = harness::FromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        // A blank in the path, as in "Program Files": the command lines must survive it.
        base_ = harness::FreshFolder(L"deploy " + name);
        folder_ = base_ + L"\\Korvid";
        tool_ = folder_ + L"\\" + kToolName;
        before_ = Now();
        ASSERT_TRUE(harness::InstallSampleProduct(harness::SampleProductSource(), folder_))
            << "no staged product at " << ToUtf8(harness::SampleProductSource());
    }

    void TearDown() override
    {
        // A failed case must not leave its product to the next one.
        if (GetFileAttributesW(tool_.c_str()) != INVALID_FILE_ATTRIBUTES) harness::UninstallWithTool(tool_);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, harness::kUninstallEntryKey);
        RemoveDirectoryW(base_.c_str());
        version_.reset();
    }

    harness::Snapshot Now() const { return harness::TakeSnapshot(harness::DefaultSnapshotScope(folder_)); }

    std::unique_ptr<harness::RunningProgram> StartTool(const std::wstring& arguments,
                                                      const harness::EnvironmentChanges& environment = {
                                                          {L"sfxcmd", std::nullopt}})
    {
        return std::make_unique<harness::RunningProgram>(tool_, arguments, environment, folder_);
    }

    // A silent setup with every option, as the installer starts it.
    void SilentSetup()
    {
        const UnattendedRun setup =
            RunUnattended(StartTool(L"-setup -initA111111111111111111D1M1P1S1C1I1", {{L"sfxcmd", L"-s"}}));
        ASSERT_TRUE(setup.exited);
        ASSERT_EQ(0u, setup.exitCode);
        EXPECT_EQ(0u, setup.windowsSeen);
    }

    void ExpectNothingLeft(const char* step) const
    {
        const std::vector<std::wstring> differences = harness::CompareSnapshots(before_, Now());
        EXPECT_TRUE(differences.empty()) << "after " << step << ": " << ToUtf8(harness::DifferencesText(differences));
    }

    std::unique_ptr<harness::WindowsVersionScope> version_;
    std::wstring base_;
    std::wstring folder_;
    std::wstring tool_;
    harness::Snapshot before_;
};

}  // namespace

// Other installer systems' command lines do nothing here: the run says so at once (1639), shows no
// window and changes nothing, so that a deployment does not report a success while the product
// stays.
TEST_F(Deployment, ForeignCommandLinesEndWith1639AndChangeNothing)
{
    SilentSetup();
    const harness::Snapshot installed = Now();
    // A log asked for beside them tells why nothing was done; it lies outside what is compared.
    const std::wstring log = base_ + L"\\run.log";
    struct Case {
        std::wstring line;
        DWORD exitCode;
    } cases[] = {
        {L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART", 1639},
        {L"/quiet", 1639},
        {L"/qn", 1639},
        {L"/x", 1639},
        {L"-silent", 1639},
        {L"/uninstall", 1639},
        {L"/S /qn", 1639},  // a silent switch does not make the others known
        {L"\"-log=" + log + L"\" /quiet", 1639},
        {L"-msi", 0},
        {L"-noexplorer", 0},
    };
    for (const Case& c : cases) {
        const UnattendedRun run = RunUnattended(StartTool(c.line), 60000);
        ASSERT_TRUE(run.exited) << ToUtf8(c.line);
        EXPECT_EQ(c.exitCode, run.exitCode) << ToUtf8(c.line);
        EXPECT_EQ(0u, run.windowsSeen) << ToUtf8(c.line);
        EXPECT_TRUE(run.settled) << ToUtf8(c.line);
        const std::vector<std::wstring> differences = harness::CompareSnapshots(installed, Now());
        EXPECT_TRUE(differences.empty()) << ToUtf8(c.line) << ": " << ToUtf8(harness::DifferencesText(differences));
    }
    const std::string logText = harness::ReadFileBytes(log);
    EXPECT_NE(std::string::npos, logText.find(" exit code 1639\r\n")) << logText;
}

// The entry's quiet command line, started as a package manager starts it (a command text, from the
// system folder, nobody at the screen), removes the product without a window.
TEST_F(Deployment, QuietUninstallStringRemovesEverythingWithoutAWindow)
{
    SilentSetup();
    const std::wstring quiet = harness::UninstallEntryText(L"QuietUninstallString");
    ASSERT_EQ(L"\"" + tool_ + L"\" -s", quiet);

    const UnattendedRun run = RunUnattended(
        std::make_unique<harness::RunningProgram>(harness::CommandLineText{quiet}, SystemFolder()));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.settled);
    EXPECT_EQ(0u, run.windowsSeen);
    ExpectNothingLeft("the quiet uninstall");
}

// The installer has placed the files before the setup dialog opens: a cancelled dialog integrates
// nothing but leaves the entry, through which the user removes the product the normal way.
TEST_F(Deployment, CancelledSetupLeavesAnEntryThatRemovesEverything)
{
    {
        auto setup = StartTool(L"-setup");
        ASSERT_TRUE(setup->Started());
        HWND dialog = harness::WaitForWindow(setup->ProcessId(), L"#32770", 30000);
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(harness::PressButton(dialog, IDCANCEL));
        ASSERT_TRUE(setup->WaitForExit(30000));
        EXPECT_EQ(1u, setup->ExitCode());
    }
    EXPECT_EQ(L"\"" + tool_ + L"\"", harness::UninstallEntryText(L"UninstallString"));
    EXPECT_EQ(L"\"" + tool_ + L"\" -s", harness::UninstallEntryText(L"QuietUninstallString"));
    // Nothing else is integrated.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE,
                           L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Korvid.ZIP"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Korvid\\Setup"));

    const harness::UninstallRun run = harness::UninstallThroughRemovalProgram(true);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished) << ToUtf8(harness::DescribeBoxes(run.boxes));
    EXPECT_EQ(0u, run.exitCode);
    ASSERT_EQ(1u, run.boxes.size()) << ToUtf8(harness::DescribeBoxes(run.boxes));
    EXPECT_EQ(L"Yes", run.boxes[0].answer);
    ExpectNothingLeft("the uninstall from the entry");
}

// A deployment acts on the exit at once: by then the tool, read-only or not, and its language file
// have left the install folder, the entry is gone, and the next version copied in right away is
// left alone by whatever of the uninstall still runs.
TEST_F(Deployment, NothingOfTheToolIsInTheFolderAtTheExitAndANewCopyStays)
{
    SilentSetup();
    ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\uninstall.lng", "; a translation\r\n"));
    for (const wchar_t* name : {kToolName, L"uninstall.lng"}) {
        const std::wstring path = folder_ + L"\\" + name;
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    }

    bool toolInFolder = true, languageFileInFolder = true, entryThere = true, copied = false;
    const UnattendedRun run = RunUnattended(StartQuietUninstall(), 120000, [&] {
        toolInFolder = GetFileAttributesW(tool_.c_str()) != INVALID_FILE_ATTRIBUTES;
        languageFileInFolder = GetFileAttributesW((folder_ + L"\\uninstall.lng").c_str()) != INVALID_FILE_ATTRIBUTES;
        entryThere = harness::UninstallEntryExists();
        copied = harness::InstallSampleProduct(harness::SampleProductSource(), folder_);
    });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_FALSE(toolInFolder);
    EXPECT_FALSE(languageFileInFolder);
    EXPECT_FALSE(entryThere);
    ASSERT_TRUE(copied);
    // Once the uninstall's script has ended, the new copy is whole.
    EXPECT_TRUE(run.settled);
    EXPECT_EQ(FilesUnder(harness::SampleProductSource()), FilesUnder(folder_));
}

// Two uninstalls started a moment apart, as two deployments of one machine may: the one that
// waited finds the product gone, which is what it was asked for, and both report success.
TEST_F(Deployment, TwoUninstallsAMomentApartBothSucceedAndLeaveNothing)
{
    SilentSetup();
    const std::set<std::wstring> scriptsBefore = Scripts();
    const std::wstring logs[] = {base_ + L"\\first.log", base_ + L"\\second.log"};
    // Both are kept at the run lock until both have started: on a fast machine the first would
    // otherwise be done, its tool gone, before the second could even be started.
    UniqueFileHandle held = run_lock_probe::HoldLockFile(folder_);
    ASSERT_TRUE(held);
    auto first = StartQuietUninstall(L" \"-log=" + logs[0] + L"\"");
    Sleep(300);
    auto second = StartQuietUninstall(L" \"-log=" + logs[1] + L"\"");
    ASSERT_TRUE(first->Started() && second->Started());
    EXPECT_TRUE(run_lock_probe::WaitUntilAtLock(*first, 20000));
    EXPECT_TRUE(run_lock_probe::WaitUntilAtLock(*second, 20000));
    held.reset();
    ASSERT_TRUE(first->WaitForExit(120000));
    const UnattendedRun run = RunUnattended(std::move(second));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(0u, first->ExitCode());
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_TRUE(run.settled);
    EXPECT_EQ(0u, run.windowsSeen);
    // The first run's script too.
    for (int i = 0; i < 600 && Scripts() != scriptsBefore; ++i) Sleep(100);
    EXPECT_EQ(scriptsBefore, Scripts());
    ExpectNothingLeft("two uninstalls");
    // The one that waited says why it did nothing.
    std::string logText;
    for (const std::wstring& log : logs) {
        logText += harness::ReadFileBytes(log);
        DeleteFileW(log.c_str());
    }
    EXPECT_NE(std::string::npos, logText.find("the product was removed by the run this one waited for")) << logText;
}
