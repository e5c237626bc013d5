// The completion dialog's "Run Korvid" and document buttons of the built tool: what they start is
// started by the desktop's shell (so as the desktop's user, not as the account that elevated the
// setup), and by the setup itself only where the system offers no such shell.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_ids.h"
#include "harness/recorded_runs.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/window_probe.h"
#include "resource_ids.h"
#include "setup_e2e_support.h"
#include "util/unique_resource.h"

using namespace setup_e2e;

namespace {

const wchar_t kShellWindowsProxy[] = L"Interface\\{85CB6900-4D95-11CF-960C-0080C7F4EE85}\\ProxyStubClsid32";

std::wstring FolderOfTool(const std::wstring& tool) { return tool.substr(0, tool.find_last_of(L'\\')); }

bool SameText(const std::wstring& left, const std::wstring& right)
{
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

struct ProcessEntry {
    DWORD id = 0;
    DWORD parent = 0;
    std::wstring name;
};

std::wstring ImagePath(DWORD id)
{
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return std::wstring();
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return std::wstring();
    return std::wstring(path, size);
}

std::vector<ProcessEntry> Processes()
{
    std::vector<ProcessEntry> found;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        found.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    return found;
}

// The names of the programs that started the running processes of that program file.
std::vector<std::wstring> StartersOf(const std::wstring& file, DWORD tool)
{
    std::vector<std::wstring> starters;
    const std::vector<ProcessEntry> all = Processes();
    const std::wstring fileName = file.substr(file.find_last_of(L'\\') + 1);
    for (const ProcessEntry& process : all) {
        if (!SameText(process.name, fileName) || !SameText(ImagePath(process.id), file)) continue;
        std::wstring starter = L"<gone>";
        for (const ProcessEntry& parent : all) {
            if (parent.id == process.parent) starter = parent.id == tool ? L"<the setup>" : parent.name;
        }
        starters.push_back(starter);
    }
    return starters;
}

class CompletionStart : public SetupE2eTest {
protected:
    // The tool, a stand-in archiver beside it, the documents, and a stand-in for the programs that
    // open text files and addresses; the completion dialog up.
    void Begin(const std::wstring& name)
    {
        Version().Windows10();
        tool_ = InstallFreshTool(name);
        folder_ = FolderOfTool(tool_);
        opener_ = harness::FreshFolder(name + L"-opener") + L"\\opener.exe";
        archiver_ = folder_ + L"\\Korvid.exe";
        // The stand-ins stay while their hold file is there, so that their processes can be looked at.
        for (const std::wstring& standIn : {opener_, archiver_}) {
            ASSERT_TRUE(harness::InstallRecorder(standIn));
            ASSERT_TRUE(harness::WriteFileBytes(standIn + L".hold", ""));
        }
        ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\" + OwnString(IDS_WHATSNEWNAME), "new"));
        ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\License.txt", "licence"));
        const std::wstring command = L"\"" + opener_ + L"\" \"%1\"";
        textClass_ = std::make_unique<SavedRegistryValue>(HKEY_CLASSES_ROOT, L".txt", L"");
        textClass_->SetString(L"KorvidTest.text");
        textCommand_ =
            std::make_unique<SavedRegistryValue>(HKEY_CLASSES_ROOT, L"KorvidTest.text\\shell\\open\\command", L"");
        textCommand_->SetString(command);
        webCommand_ = std::make_unique<SavedRegistryValue>(HKEY_CLASSES_ROOT, L"https\\shell\\open\\command", L"");
        webCommand_->SetString(command);

        program_ = Start(tool_, L"-setup");
        ShownDialog setup = WaitForDialog(*program_);
        ASSERT_NE(nullptr, setup.window);
        ASSERT_TRUE(harness::PressButton(setup.window, IDOK));
        done_ = WaitForDialog(*program_, setup.window);
        ASSERT_NE(nullptr, done_.window);
    }

    void TearDown() override
    {
        if (program_) {
            if (done_.window) harness::PressButton(done_.window, IDOK);
            program_->WaitForExit(20000);
        }
        for (const std::wstring& standIn : {opener_, archiver_}) {
            if (!standIn.empty()) DeleteFileW((standIn + L".hold").c_str());
        }
        webCommand_.reset();
        textCommand_.reset();
        textClass_.reset();
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"KorvidTest.text");
        RegDeleteKeyW(HKEY_CLASSES_ROOT, L"KorvidTest.text");
        SetupE2eTest::TearDown();
    }

    // Presses the button, waits for the count-th start of the stand-in and tells who started the
    // stand-ins that are still running.
    std::vector<std::wstring> PressAndSeeWhoStarted(int id, const std::wstring& standIn, size_t count)
    {
        EXPECT_TRUE(harness::ClickControlAndWait(done_.window, id, 10000));
        EXPECT_TRUE(harness::WaitForRecordedRuns(standIn, count, 20000)) << id;
        return StartersOf(standIn, program_->ProcessId());
    }

    std::wstring tool_;
    std::wstring folder_;
    std::wstring opener_;
    std::wstring archiver_;
    std::unique_ptr<harness::RunningProgram> program_;
    ShownDialog done_;
    std::unique_ptr<SavedRegistryValue> textClass_;
    std::unique_ptr<SavedRegistryValue> textCommand_;
    std::unique_ptr<SavedRegistryValue> webCommand_;
};

TEST_F(CompletionStart, RunKorvidAndTheDocumentsAreStartedByTheDesktopsShell)
{
    Begin(L"completion-desktop");
    EXPECT_EQ(PressAndSeeWhoStarted(IDC_RUNKORVID, archiver_, 1), std::vector<std::wstring>{L"explorer.exe"});
    for (int id : {IDC_WHATSNEW, IDC_VIEWLICENSE, IDC_HOMEPAGE}) {
        SCOPED_TRACE(id);
        const size_t before = harness::RecordedRuns(opener_).size();
        for (const std::wstring& starter : PressAndSeeWhoStarted(id, opener_, before + 1))
            EXPECT_EQ(starter, L"explorer.exe");
    }

    const std::vector<harness::RecordedRun> archiverRuns = harness::RecordedRuns(archiver_);
    ASSERT_EQ(archiverRuns.size(), 1u);
    EXPECT_TRUE(archiverRuns[0].arguments.empty());
    EXPECT_TRUE(SameText(archiverRuns[0].workingFolder, folder_)) << archiverRuns[0].workingFolder.size();
    const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(opener_);
    ASSERT_EQ(runs.size(), 3u);
    const std::wstring expected[] = {folder_ + L"\\" + OwnString(IDS_WHATSNEWNAME), folder_ + L"\\License.txt",
                                     OwnString(IDS_HOMEURL)};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(runs[i].arguments.size(), 1u) << i;
        EXPECT_TRUE(SameText(runs[i].arguments[0], expected[i])) << i;
    }
    EXPECT_TRUE(IsWindowVisible(done_.window));
}

// Without a desktop shell to ask (here: the shell's window list cannot be reached from another
// process), the setup starts them itself, as it always did.
TEST_F(CompletionStart, WithoutTheDesktopsShellTheSetupStartsThemItself)
{
    SavedRegistryValue proxy(HKEY_CLASSES_ROOT, kShellWindowsProxy, L"");
    proxy.SetString(L"{00000000-0000-0000-0000-000000000000}");
    Begin(L"completion-itself");
    EXPECT_EQ(PressAndSeeWhoStarted(IDC_RUNKORVID, archiver_, 1), std::vector<std::wstring>{L"<the setup>"});
    EXPECT_EQ(PressAndSeeWhoStarted(IDC_VIEWLICENSE, opener_, 1), std::vector<std::wstring>{L"<the setup>"});
    const std::vector<harness::RecordedRun> archiverRuns = harness::RecordedRuns(archiver_);
    ASSERT_EQ(archiverRuns.size(), 1u);
    EXPECT_TRUE(SameText(archiverRuns[0].workingFolder, folder_));
    const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(opener_);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].arguments.size(), 1u);
    EXPECT_TRUE(SameText(runs[0].arguments[0], folder_ + L"\\License.txt"));
}

}  // namespace
