// A setup and an uninstall that meet: the second is started while the first provably holds the run
// lock (at its first window), and the test goes on only once the second provably waits for the lock.
// Afterwards the machine is either fully installed, and a later uninstall gives everything back, or
// exactly as it was before the product: never registrations of a product that is gone. A portable
// settings file is written by each run while it holds the lock, so that it agrees with the machine.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/sample_product.h"
#include "harness/test_files.h"
#include "harness/window_probe.h"
#include "harness/windows_shell_keys.h"
#include "harness/windows_version.h"
#include "run_lock_probe.h"
#include "util/unique_resource.h"

using harness::ToUtf8;

namespace {

const wchar_t kEveryOption[] = L"A111111111111111111D1M1P1S1C1I1";
const wchar_t kOtherChoices[] = L"A010101010101010101D0M1P0S0C0I0";
const wchar_t kOwnerProgram[] = L"C:\\Program Files\\OtherArc\\OtherArc.exe";
const DWORD kWindowTime = 60000;
const DWORD kRunEnds = 120000;

// The file's text (UTF-16LE after its byte-order mark, as the tool writes it).
std::wstring ReadIni(const std::wstring& path)
{
    const std::string bytes = harness::ReadFileBytes(path);
    if (bytes.size() < 2) return {};
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    memcpy(&text[0], bytes.data() + 2, text.size() * sizeof(wchar_t));
    return text;
}

class RunsMeet : public testing::Test {
protected:
    void Prepare(const std::wstring& name, bool portable)
    {
        version_ = std::make_unique<harness::WindowsVersionScope>(L"Uninstall.exe", harness::WindowsVersion::Windows10);
        shellKeys_ = std::make_unique<harness::WindowsShellKeysScope>();
        CreateDirectoryW(L"C:\\korvid-tests", nullptr);
        const std::wstring base = L"C:\\korvid-tests\\runs meet " + name;
        CreateDirectoryW(base.c_str(), nullptr);
        const std::wstring records = base + L"\\records";
        CreateDirectoryW(records.c_str(), nullptr);
        SetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", records.c_str());
        folder_ = base + L"\\Korvid";
        tool_ = folder_ + L"\\Uninstall.exe";
        ASSERT_TRUE(foreign_types::InstallForeignTypes(kOwnerProgram));
        before_ = Now();
        ASSERT_TRUE(harness::InstallSampleProduct(harness::SampleProductSource(), folder_))
            << "no staged product at " << ToUtf8(harness::SampleProductSource());
        if (portable) {
            ASSERT_TRUE(harness::MakePortable(folder_, true));
        }
    }

    void TearDown() override
    {
        foreign_types::RemoveForeignTypes();
        SetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", nullptr);
        shellKeys_.reset();
        version_.reset();
    }

    harness::Snapshot Now() const { return harness::TakeSnapshot(harness::DefaultSnapshotScope(folder_)); }

    void ExpectAsBefore(const char* step) const
    {
        const std::vector<std::wstring> differences = harness::CompareSnapshots(before_, Now());
        EXPECT_TRUE(differences.empty()) << "after " << step << ": " << ToUtf8(harness::DifferencesText(differences));
    }

    // A setup as the installer starts it, silent or showing its dialogs.
    std::unique_ptr<harness::RunningProgram> StartSetup(const wchar_t* preset, bool silent)
    {
        harness::EnvironmentChanges environment = {{L"sfxcmd", silent ? L"-s -extall" : L"-extall"}};
        auto run = std::make_unique<harness::RunningProgram>(tool_, std::wstring(L"-setup -init") + preset,
                                                             environment, folder_);
        EXPECT_TRUE(run->Started());
        return run;
    }

    std::unique_ptr<harness::RunningProgram> StartUninstall(bool silent)
    {
        auto run = std::make_unique<harness::RunningProgram>(tool_, silent ? L"-s" : L"", harness::EnvironmentChanges{},
                                                             folder_);
        EXPECT_TRUE(run->Started());
        return run;
    }

    void SilentSetup(const wchar_t* preset)
    {
        auto setup = StartSetup(preset, true);
        ASSERT_TRUE(setup->WaitForExit(kRunEnds));
        ASSERT_EQ(0u, setup->ExitCode());
    }

    // A silent uninstall of what is there, to its script's end.
    void UninstallNow()
    {
        const size_t scripts = run_lock_probe::ScriptCount();
        auto uninstall = StartUninstall(true);
        ASSERT_TRUE(uninstall->WaitForExit(kRunEnds));
        EXPECT_EQ(0u, uninstall->ExitCode());
        ASSERT_TRUE(run_lock_probe::WaitForScripts(scripts, kRunEnds));
    }

    std::unique_ptr<harness::WindowsVersionScope> version_;
    std::unique_ptr<harness::WindowsShellKeysScope> shellKeys_;
    std::wstring folder_;
    std::wstring tool_;
    harness::Snapshot before_;
};

// The uninstall first (held at its question), a silent setup waiting for it: the setup finds the
// product gone and changes nothing, and the machine is as it was before the product.
TEST_F(RunsMeet, ASetupThatWaitedForAnUninstallLeavesNothing)
{
    Prepare(L"uninstall first", false);
    SilentSetup(kEveryOption);
    ASSERT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));

    const size_t scripts = run_lock_probe::ScriptCount();
    auto uninstall = StartUninstall(false);
    const HWND question = run_lock_probe::WaitForWindowOf(*uninstall, nullptr, kWindowTime);
    ASSERT_NE(nullptr, question);
    auto setup = StartSetup(kEveryOption, true);
    ASSERT_TRUE(run_lock_probe::WaitUntilAtLock(*setup, kWindowTime)) << "the setup never reached the lock";
    ASSERT_TRUE(harness::PressButton(question, IDYES));
    ASSERT_TRUE(uninstall->WaitForExit(kRunEnds));
    EXPECT_EQ(0u, uninstall->ExitCode());
    ASSERT_TRUE(setup->WaitForExit(kRunEnds));
    EXPECT_EQ(1618u, setup->ExitCode()) << "nothing done, as when the other run had not ended in time";
    ASSERT_TRUE(run_lock_probe::WaitForScripts(scripts, kRunEnds));
    EXPECT_FALSE(harness::UninstallEntryExists());
    EXPECT_EQ(L"CompressedFolder", harness::ClassOfExtension(L".zip"));
    ExpectAsBefore("the uninstall and the setup that waited for it");
}

// The setup first (held at its dialog), a silent uninstall waiting for it: the uninstall either ran
// after the setup, or ended unheard with nothing done; a later uninstall then gives everything back.
TEST_F(RunsMeet, AnUninstallThatWaitedForASetupLeavesAWholeInstallOrNothing)
{
    Prepare(L"setup first", false);
    auto setup = StartSetup(kEveryOption, false);
    const HWND dialog = run_lock_probe::WaitForWindowOf(*setup, nullptr, kWindowTime);
    ASSERT_NE(nullptr, dialog);
    const size_t scripts = run_lock_probe::ScriptCount();
    auto uninstall = StartUninstall(true);
    ASSERT_TRUE(run_lock_probe::WaitUntilAtLock(*uninstall, kWindowTime)) << "the uninstall never reached the lock";
    ASSERT_TRUE(harness::PressButton(dialog, IDOK));
    const HWND completion = run_lock_probe::WaitForWindowOf(*setup, dialog, kWindowTime);
    ASSERT_NE(nullptr, completion);
    ASSERT_TRUE(harness::PressButton(completion, IDOK));
    ASSERT_TRUE(setup->WaitForExit(kRunEnds));
    EXPECT_EQ(0u, setup->ExitCode());
    ASSERT_TRUE(uninstall->WaitForExit(kRunEnds));
    if (uninstall->ExitCode() == 1618) {
        // The setup outlasted the wait: the product is whole, and its uninstall gives everything back.
        EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));
        EXPECT_TRUE(harness::UninstallEntryExists());
        UninstallNow();
    } else {
        EXPECT_EQ(0u, uninstall->ExitCode());
        ASSERT_TRUE(run_lock_probe::WaitForScripts(scripts, kRunEnds));
    }
    ExpectAsBefore("the setup and the uninstall that waited for it");
}

// Two setups of a portable installation: the interactive one takes every type, the silent one that
// waited for it gives .kbx back. The file then holds the second run's choices and the owner the first
// run saved, as the machine does; the uninstall gives everything back.
TEST_F(RunsMeet, ASetupThatWaitedKeepsThePortableFileInStepWithTheMachine)
{
    Prepare(L"portable", true);
    auto first = StartSetup(kEveryOption, false);
    const HWND dialog = run_lock_probe::WaitForWindowOf(*first, nullptr, kWindowTime);
    ASSERT_NE(nullptr, dialog);
    auto second = StartSetup(kOtherChoices, true);
    ASSERT_TRUE(run_lock_probe::WaitUntilAtLock(*second, kWindowTime)) << "the second setup never reached the lock";
    ASSERT_TRUE(harness::PressButton(dialog, IDOK));
    const HWND completion = run_lock_probe::WaitForWindowOf(*first, dialog, kWindowTime);
    ASSERT_NE(nullptr, completion);
    ASSERT_TRUE(harness::PressButton(completion, IDOK));
    ASSERT_TRUE(first->WaitForExit(kRunEnds));
    EXPECT_EQ(0u, first->ExitCode());
    ASSERT_TRUE(second->WaitForExit(kRunEnds));

    const std::wstring ini = ReadIni(folder_ + L"\\Korvid.ini");
    if (second->ExitCode() == 1618) {
        // The first setup outlasted the wait: its choices stand, in the file and on the machine.
        EXPECT_EQ(L"Korvid", harness::ClassOfExtension(L".kbx"));
        EXPECT_NE(std::wstring::npos, ini.find(L"HKCU\\Setup\\.kbx\\Set=1\r\n")) << ToUtf8(ini);
    } else {
        EXPECT_EQ(0u, second->ExitCode());
        EXPECT_EQ(L"OtherArc.kbx", harness::ClassOfExtension(L".kbx")) << "the owner the first setup saved came back";
        EXPECT_NE(std::wstring::npos, ini.find(L"HKCU\\Setup\\.kbx\\Set=0\r\n")) << ToUtf8(ini);
    }
    EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));
    EXPECT_NE(std::wstring::npos, ini.find(L"HKCU\\Setup\\.zip\\Set=1\r\n")) << ToUtf8(ini);
    UninstallNow();
    ExpectAsBefore("two setups and the uninstall");
}

}  // namespace
