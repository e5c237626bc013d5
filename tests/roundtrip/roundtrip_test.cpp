// Setup then uninstall leaves the machine exactly as it was. Each case: the shell keys every Windows
// has, 30 archive types owned by other programs, a snapshot of the machine, the sample product as the installer leaves it, a
// silent setup as the installer starts it, the uninstall as a user starts it (Wine's removal program
// on the entry setup wrote, or that entry's command line with -s), and a second snapshot compared
// item by item with the first.

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/recorded_runs.h"
#include "harness/removal_program.h"
#include "harness/sample_product.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "harness/uninstall_scripts.h"
#include "harness/windows_shell_keys.h"
#include "harness/windows_version.h"
#include "harness/window_probe.h"
#include "util/unique_resource.h"

using harness::ToUtf8;
using harness::WindowsVersion;

namespace {

const wchar_t kEveryOption[] = L"A111111111111111111D1M1P1S1C1I1";
const wchar_t kOtherChoices[] = L"A010101010101010101D0M1P0S0C0I0";
const wchar_t kOwnerProgram[] = L"C:\\Program Files\\OtherArc\\OtherArc.exe";

enum class Settings { Registry, PortableIntegrationOn, PortableIntegrationOff };

// Wine's ReplaceFileW, which saves the settings file, first moves the old file aside under a
// temporary name of its own making in the same folder ("rf" and four hex digits, ".tmp"); a run
// ended inside that call leaves it. Windows' call makes no such file. True when the folder held
// nothing else: the leftover and the folder are then removed, as the uninstall would have on Windows.
bool RemoveReplaceFileLeftovers(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) return false;
    std::vector<std::wstring> leftovers;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool wineTemp = name.size() == 10 && name.compare(0, 2, L"rf") == 0 &&
                              name.compare(6, 4, L".tmp") == 0 &&
                              name.find_first_not_of(L"0123456789abcdefABCDEF", 2) == 6 &&
                              (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        if (!wineTemp) return false;
        leftovers.push_back(folder + L"\\" + name);
    } while (FindNextFileW(search.get(), &found));
    search.reset();
    for (const std::wstring& leftover : leftovers) {
        std::printf("[  ENDED   ] Wine's ReplaceFileW left %ls\n", leftover.c_str());
        DeleteFileW(leftover.c_str());
    }
    return !leftovers.empty() && RemoveDirectoryW(folder.c_str());
}

std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    return temp;
}

// A path as a snapshot quotes it inside a value.
std::wstring Escaped(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) out += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
    return out;
}

class RoundTrip : public testing::Test {
protected:
    // The machine before the product: the version, the foreign types, the snapshot; then the
    // product's files in a folder named as the installer names it.
    void Prepare(const std::wstring& name, WindowsVersion version, Settings settings = Settings::Registry,
                 const std::function<void()>& machine = nullptr)
    {
        // A case that prepares several machines ends the previous scopes first: ended after the
        // new ones began, they would take away what the new ones found in place.
        shellKeys_.reset();
        version_.reset();
        version_ = std::make_unique<harness::WindowsVersionScope>(L"Uninstall.exe", version);
        shellKeys_ = std::make_unique<harness::WindowsShellKeysScope>();
        CreateDirectoryW(L"C:\\korvid-tests", nullptr);
        // A space in the path, as in "Program Files": the entry's command line must survive it.
        const std::wstring base = L"C:\\korvid-tests\\round trip " + name;
        CreateDirectoryW(base.c_str(), nullptr);
        records_ = base + L"\\records";
        CreateDirectoryW(records_.c_str(), nullptr);
        DeleteFileW((records_ + L"\\KbxExtInstaller.exe.args.txt").c_str());
        // The stand-ins record their starts outside the product's folder.
        SetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", records_.c_str());
        folder_ = base + L"\\Korvid";
        tool_ = folder_ + L"\\Uninstall.exe";
        ASSERT_TRUE(foreign_types::InstallForeignTypes(kOwnerProgram));
        if (machine) machine();
        if (!shareBefore_ || before_.empty()) before_ = harness::TakeSnapshot(harness::DefaultSnapshotScope(folder_));
        ASSERT_TRUE(harness::InstallSampleProduct(harness::SampleProductSource(), folder_))
            << "no staged product at " << ToUtf8(harness::SampleProductSource());
        if (settings != Settings::Registry) {
            ASSERT_TRUE(harness::MakePortable(folder_, settings == Settings::PortableIntegrationOn));
        }
    }

    void TearDown() override
    {
        foreign_types::RemoveForeignTypes();
        SetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", nullptr);
        shellKeys_.reset();
        version_.reset();
    }

    // A silent setup as the installer starts it: its own "-s -extall" in sfxcmd, the preset on the
    // tool's command line, the install folder current.
    void Setup(const wchar_t* preset)
    {
        harness::EnvironmentChanges environment = {{L"sfxcmd", L"-s -extall"}};
        if (!installer_.empty()) environment.push_back({L"sfxname", installer_});
        harness::RunningProgram setup(tool_, std::wstring(L"-setup -init") + preset, environment, folder_);
        ASSERT_TRUE(setup.Started());
        bool exited = false;
        for (int i = 0; i < 1200 && !exited; ++i) {
            ASSERT_TRUE(harness::VisibleTopLevelWindows(setup.ProcessId()).empty()) << "a silent setup showed a window";
            exited = setup.WaitForExit(100);
        }
        ASSERT_TRUE(exited);
        EXPECT_EQ(0u, setup.ExitCode());
    }

    harness::Snapshot Now() const { return harness::TakeSnapshot(harness::DefaultSnapshotScope(folder_)); }

    void ExpectNoResidue(const char* step) const
    {
        const std::vector<std::wstring> differences = harness::CompareSnapshots(before_, Now());
        EXPECT_TRUE(differences.empty()) << "after " << step << ": " << ToUtf8(harness::DifferencesText(differences));
    }

    static void ExpectFinished(const harness::UninstallRun& run, DWORD exitCode = 0)
    {
        EXPECT_TRUE(run.started);
        EXPECT_TRUE(run.finished) << ToUtf8(harness::DescribeBoxes(run.boxes));
        EXPECT_EQ(exitCode, run.exitCode);
    }

    std::unique_ptr<harness::WindowsVersionScope> version_;
    std::unique_ptr<harness::WindowsShellKeysScope> shellKeys_;
    std::wstring folder_;
    std::wstring tool_;
    std::wstring records_;
    std::wstring installer_;  // "sfxname" of the setup runs, when set
    harness::Snapshot before_;
    // Round trips on the same prepared machine share its first snapshot: each one leaves the
    // machine as it found it or fails, and the install folder it names is not there yet.
    bool shareBefore_ = false;
};

struct VersionCase {
    const char* name;
    WindowsVersion version;
    bool throughRemovalProgram;  // else the entry's command line with -s
};

class RoundTripOnVersion : public RoundTrip, public testing::WithParamInterface<VersionCase> {};

TEST_P(RoundTripOnVersion, EveryOptionThenUninstallLeavesNothing)
{
    const VersionCase& c = GetParam();
    Prepare(std::wstring(c.name, c.name + strlen(c.name)), c.version);
    Setup(kEveryOption);
    // Setup did take the types over and wrote its entry, so that a clean result means something.
    EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));
    EXPECT_EQ(L"Korvid", harness::ClassOfExtension(L".7z"));
    EXPECT_EQ(L"\"" + tool_ + L"\"", harness::EntryUninstallString()) << "quoted, for the space in its path";

    const harness::UninstallRun run =
        c.throughRemovalProgram ? harness::UninstallThroughRemovalProgram(true) : harness::UninstallSilently();
    ExpectFinished(run);
    if (c.throughRemovalProgram) {
        ASSERT_EQ(1u, run.boxes.size()) << ToUtf8(harness::DescribeBoxes(run.boxes));
        EXPECT_EQ(L"Yes", run.boxes[0].answer);
        EXPECT_EQ(L"Uninstall.exe", run.boxes[0].program);
    } else {
        EXPECT_TRUE(run.boxes.empty()) << ToUtf8(harness::DescribeBoxes(run.boxes));
    }
    EXPECT_EQ(L"CompressedFolder", harness::ClassOfExtension(L".zip"));
    // Only Windows 11 has the context-menu package: installed by setup, removed by the uninstall.
    const std::vector<harness::RecordedRun> package = harness::RecordedRuns(records_ + L"\\KbxExtInstaller.exe");
    if (c.version == WindowsVersion::Windows11) {
        ASSERT_EQ(2u, package.size());
        EXPECT_EQ((std::vector<std::wstring>{L"-install", L"-extall"}), package[0].arguments);
        EXPECT_EQ((std::vector<std::wstring>{L"-Uninstall"}), package[1].arguments);
    } else {
        EXPECT_TRUE(package.empty());
    }
    ExpectNoResidue("the uninstall");
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTripOnVersion,
                         testing::Values(VersionCase{"win10", WindowsVersion::Windows10, true},
                                         VersionCase{"win11", WindowsVersion::Windows11, true},
                                         VersionCase{"winxp", WindowsVersion::WindowsXp, true},
                                         VersionCase{"win10-silent", WindowsVersion::Windows10, false}),
                         [](const testing::TestParamInfo<VersionCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST_F(RoundTrip, PortableWithIntegrationLeavesNothing)
{
    Prepare(L"portable-on", WindowsVersion::Windows10, Settings::PortableIntegrationOn);
    Setup(kEveryOption);
    EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));
    ExpectFinished(harness::UninstallSilently());
    EXPECT_EQ(L"CompressedFolder", harness::ClassOfExtension(L".zip"));
    ExpectNoResidue("the uninstall");
}

TEST_F(RoundTrip, PortableWithoutIntegrationLeavesNothing)
{
    Prepare(L"portable-off", WindowsVersion::Windows10, Settings::PortableIntegrationOff);
    Setup(kEveryOption);
    EXPECT_EQ(L"CompressedFolder", harness::ClassOfExtension(L".zip")) << "integration is off";
    EXPECT_FALSE(harness::UninstallEntryExists()) << "integration is off, yet setup wrote the entry";
    // With the registry out of bounds there is no entry to start from; the user starts the tool in
    // its folder.
    ExpectFinished([this] {
        harness::RunningProgram run(tool_, L"-s", {}, folder_);
        harness::UninstallRun result;
        result.started = run.Started();
        result.finished = run.WaitForExit(60000);
        result.exitCode = run.ExitCode();
        for (int i = 0; i < 300 && GetFileAttributesW(tool_.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
        return result;
    }());
    ExpectNoResidue("the uninstall");
}

TEST_F(RoundTrip, SecondSetupWithOtherChoicesThenUninstallLeavesNothing)
{
    Prepare(L"twice", WindowsVersion::Windows10);
    Setup(kEveryOption);
    Setup(kOtherChoices);
    EXPECT_EQ(L"OtherArc.kbx", harness::ClassOfExtension(L".kbx")) << ".kbx was unticked the second time";
    EXPECT_EQ(L"CABFolder", harness::ClassOfExtension(L".cab"));
    EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));
    ExpectFinished(harness::UninstallThroughRemovalProgram(true));
    ExpectNoResidue("the uninstall");
}

// What a real machine holds beyond the plain owners: a ZIP New-menu entry of several values and
// types, the product's own type owned by another archiver whose template name is expandable, and an
// owner stored as an expandable string.
const wchar_t kRichZipEntry[] = L".zip\\ShellNew";
const wchar_t kOtherKbxEntry[] = L".kbx\\ShellNew";
const wchar_t kZipItemName[] = L"@%SystemRoot%\\system32\\zipfldr.dll,-10194";
const wchar_t kKbxTemplateName[] = L"%ProgramFiles%\\OtherArc\\new.kbx";
const wchar_t kExpandableOwner[] = L"PackTool.%ARCHIVE%";
const BYTE kZipData[] = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0x7F};

bool SetClassesValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, size_t bytes)
{
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, type, data, static_cast<DWORD>(bytes)) ==
           ERROR_SUCCESS;
}

bool SetClassesText(const std::wstring& key, const wchar_t* name, DWORD type, const std::wstring& text)
{
    return SetClassesValue(key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void AddRichEntries()
{
    RegDeleteKeyValueW(HKEY_CLASSES_ROOT, kRichZipEntry, L"NullFile");
    ASSERT_TRUE(SetClassesValue(kRichZipEntry, L"Data", REG_BINARY, kZipData, sizeof(kZipData)));
    ASSERT_TRUE(SetClassesText(kRichZipEntry, L"ItemName", REG_EXPAND_SZ, kZipItemName));
    ASSERT_TRUE(SetClassesText(kRichZipEntry, L"IconPath", REG_SZ, L"C:\\Program Files\\OtherArc\\zip.ico,0"));
    ASSERT_TRUE(SetClassesText(kOtherKbxEntry, L"FileName", REG_EXPAND_SZ, kKbxTemplateName));
    ASSERT_TRUE(SetClassesText(L".7z", nullptr, REG_EXPAND_SZ, kExpandableOwner));
}

// The value's type and text, or "<missing>".
std::wstring TypedText(const std::wstring& key, const wchar_t* name)
{
    wchar_t text[512] = {};
    DWORD type = 0;
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, text, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return std::to_wstring(type) + L":" + text;
}

// The user's own things in the program group setup makes (the all-users one): a link of their own
// and a folder of notes.
std::wstring UserProgramGroup()
{
    wchar_t programs[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, 0, programs);
    return std::wstring(programs) + L"\\Korvid";
}

TEST_F(RoundTrip, OtherProgramsAndTheUserKeepEverythingThroughTwoSetupsWithADeliveredSettingsFile)
{
    Prepare(L"rich", WindowsVersion::Windows10, Settings::Registry, AddRichEntries);
    // The installer delivers a settings file beside itself and lists it with the product's files.
    const std::wstring delivery = folder_ + L" delivery";
    CreateDirectoryW(delivery.c_str(), nullptr);
    installer_ = delivery + L"\\korvid-setup.exe";
    ASSERT_TRUE(harness::WriteFileBytes(installer_, "MZ"));
    ASSERT_TRUE(harness::WriteFileBytes(delivery + L"\\korvid.ini", "Viewer\\Font=\"Consolas\"\r\n"));
    const std::string list = harness::ReadFileBytes(folder_ + L"\\Uninstall.lst");
    ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\Uninstall.lst", list + "Korvid.ini\r\n"));

    Setup(kEveryOption);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder_ + L"\\Korvid.ini").c_str()));
    EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));

    // Another program takes two types back, one of them leaving our New-menu entry in place, and
    // adds its own values to a type that had no key before setup.
    ASSERT_TRUE(SetClassesText(L".zip", nullptr, REG_SZ, L"RivalArc.zip"));
    ASSERT_TRUE(SetClassesText(L".gz", nullptr, REG_SZ, L"RivalArc.gz"));
    ASSERT_TRUE(SetClassesText(L".tlz", L"Content Type", REG_SZ, L"application/x-lzip"));
    ASSERT_TRUE(SetClassesText(L".tlz", L"PerceivedType", REG_SZ, L"compressed"));
    // The user keeps a link and a folder of notes in the program group.
    const std::wstring group = UserProgramGroup();
    ASSERT_TRUE(harness::WriteFileBytes(group + L"\\My notes.url", "[InternetShortcut]\r\nURL=file:///C:/notes\r\n"));
    CreateDirectoryW((group + L"\\Notes").c_str(), nullptr);
    ASSERT_TRUE(harness::WriteFileBytes(group + L"\\Notes\\todo.txt", "pack the holiday photos"));

    Setup(kEveryOption);
    ExpectFinished(harness::UninstallSilently());

    // Every value of the other programs as they left it, types included.
    EXPECT_EQ(L"1:RivalArc.zip", TypedText(L".zip", nullptr));
    EXPECT_EQ(L"1:RivalArc.gz", TypedText(L".gz", nullptr));
    EXPECT_EQ(L"2:" + std::wstring(kExpandableOwner), TypedText(L".7z", nullptr));
    EXPECT_EQ(L"2:" + std::wstring(kZipItemName), TypedText(kRichZipEntry, L"ItemName"));
    EXPECT_EQ(L"2:" + std::wstring(kKbxTemplateName), TypedText(kOtherKbxEntry, L"FileName"));
    EXPECT_EQ(L"1:application/x-lzip", TypedText(L".tlz", L"Content Type"));
    EXPECT_EQ(L"<missing>", TypedText(L".tlz", nullptr)) << "the default value was ours";
    EXPECT_EQ("pack the holiday photos", harness::ReadFileBytes(group + L"\\Notes\\todo.txt"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((group + L"\\My notes.url").c_str()));

    // With the other program's and the user's changes taken out again, nothing else differs.
    ASSERT_TRUE(SetClassesText(L".zip", nullptr, REG_SZ, L"CompressedFolder"));
    ASSERT_TRUE(SetClassesText(L".gz", nullptr, REG_SZ, L"PackTool.gz"));
    RegDeleteKeyW(HKEY_CLASSES_ROOT, L".tlz");
    DeleteFileW((group + L"\\Notes\\todo.txt").c_str());
    RemoveDirectoryW((group + L"\\Notes").c_str());
    DeleteFileW((group + L"\\My notes.url").c_str());
    RemoveDirectoryW(group.c_str());
    ExpectNoResidue("the uninstall");
}

// Another account's run (another administrator's uninstall, a deployment tool running as SYSTEM, a
// reset profile) does not have this user's settings.
void LoseUserSettings()
{
    {
        UniqueHkey settings;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Korvid", 0, KEY_ALL_ACCESS, settings.put()));
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(settings.get(), nullptr));
    }
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvid"));
}

// Setup, the user's settings gone, the uninstall: every owner back with its type and bytes and
// nothing of ours left; the same with a second setup by the account that has no record in between.
TEST_F(RoundTrip, AnotherAccountsUninstallGivesEveryTypeBackAndLeavesNothing)
{
    for (bool secondSetup : {false, true}) {
        Prepare(secondSetup ? L"other-account-second-setup" : L"other-account", WindowsVersion::Windows10,
                Settings::Registry, AddRichEntries);
        Setup(kEveryOption);
        LoseUserSettings();
        if (secondSetup) {
            Setup(kEveryOption);
            EXPECT_EQ(L"Korvid.ZIP", harness::ClassOfExtension(L".zip"));
            LoseUserSettings();
        }
        ExpectFinished(harness::UninstallSilently());

        EXPECT_EQ(L"CompressedFolder", harness::ClassOfExtension(L".zip"));
        EXPECT_EQ(L"CABFolder", harness::ClassOfExtension(L".cab"));
        EXPECT_EQ(L"2:" + std::wstring(kExpandableOwner), TypedText(L".7z", nullptr));
        EXPECT_EQ(L"2:" + std::wstring(kZipItemName), TypedText(kRichZipEntry, L"ItemName"));
        EXPECT_EQ(L"2:" + std::wstring(kKbxTemplateName), TypedText(kOtherKbxEntry, L"FileName"));
        ExpectNoResidue(secondSetup ? "a second setup and the uninstall without the record" :
                                      "the uninstall without the record");
    }
}

// Runs end early: power loss, a deployment tool's time-out, the user ending the task. The points
// are spread over the length of one whole run measured on this machine, in registry and portable
// mode; after each, the uninstall (started again where it was itself ended) must leave the machine
// as it was: every type back with its owner, nothing of ours.
class RoundTripEnded : public RoundTrip, public testing::WithParamInterface<Settings> {};

TEST_P(RoundTripEnded, RunsEndedAtAnyPointThenAnUninstallLeaveNothing)
{
    const Settings settings = GetParam();
    const wchar_t* mode = settings == Settings::Registry ? L"registry" : L"portable";
    shareBefore_ = true;
    Prepare(std::wstring(L"ended-measure-") + mode, WindowsVersion::Windows10, settings);
    harness::RunningProgram whole(tool_, std::wstring(L"-setup -init") + kEveryOption, {{L"sfxcmd", L"-s -extall"}},
                                  folder_);
    ASSERT_TRUE(whole.WaitForExit(120000));
    const DWORD setupLength = static_cast<DWORD>(whole.ElapsedSeconds() * 1000) + 1;
    const ULONGLONG uninstallStart = GetTickCount64();
    ExpectFinished(harness::UninstallWithTool(tool_));
    const DWORD uninstallLength = static_cast<DWORD>(GetTickCount64() - uninstallStart) + 1;
    ExpectNoResidue("a whole run");

    const int kPoints = 5;
    for (int point = 1; point <= kPoints; ++point) {
        const DWORD after = setupLength * point / (kPoints + 1);
        Prepare(std::wstring(L"setup-ended-") + mode + L"-" + std::to_wstring(point), WindowsVersion::Windows10,
                settings);
        {
            harness::RunningProgram setup(tool_, std::wstring(L"-setup -init") + kEveryOption,
                                          {{L"sfxcmd", L"-s -extall"}}, folder_);
            setup.WaitForExit(after);
        }
        ExpectFinished(harness::UninstallWithTool(tool_));
        RemoveReplaceFileLeftovers(folder_);
        const std::vector<std::wstring> left = harness::CompareSnapshots(before_, Now());
        std::printf("[  ENDED   ] %ls setup after %lu ms: %zu differences\n", mode, after, left.size());
        EXPECT_TRUE(left.empty()) << ToUtf8(mode) << " setup ended after " << after << " ms: "
                                  << ToUtf8(harness::DifferencesText(left));
    }
    for (int point = 1; point <= kPoints; ++point) {
        const DWORD after = uninstallLength * point / (kPoints + 1);
        Prepare(std::wstring(L"uninstall-ended-") + mode + L"-" + std::to_wstring(point),
                WindowsVersion::Windows10, settings);
        Setup(kEveryOption);
        const DWORD ended = harness::UninstallWithTool(tool_, 120000, after).processId;
        // Whatever the first run got to, the second ends by itself; a list already gone may give
        // another exit code.
        if (GetFileAttributesW(tool_.c_str()) != INVALID_FILE_ATTRIBUTES) {
            EXPECT_TRUE(harness::UninstallWithTool(tool_).finished);
        }
        RemoveReplaceFileLeftovers(folder_);
        std::vector<std::wstring> left = harness::CompareSnapshots(before_, Now());
        // The one thing a run ended from outside can leave: its script, when it ended between
        // writing the script and starting it (no later run can tell that script from one being
        // run). Anything else, and any script of the run that went on, is a fault.
        const std::wstring unstarted = L"+ " + TempFolder() + L"Kbx$Uninstall" + std::to_wstring(ended) + L".";
        for (auto item = left.begin(); item != left.end();) {
            // "+ <path>  (file ...)": only a file of the temporary folder itself, named as that run's
            // script.
            const size_t pathEnd = item->find(L"  (file ");
            const std::wstring script = pathEnd == std::wstring::npos ? std::wstring() : item->substr(2, pathEnd - 2);
            const bool ofThatRun = item->compare(0, unstarted.size(), unstarted) == 0 && script.size() > 4 &&
                                   script.compare(script.size() - 4, 4, L".bat") == 0 &&
                                   script.find(L'\\', unstarted.size() - 2) == std::wstring::npos;
            if (!ofThatRun) {
                ++item;
                continue;
            }
            std::printf("[  ENDED   ] %ls uninstall ended before it started its script %ls\n", mode, script.c_str());
            DeleteFileW(script.c_str());
            item = left.erase(item);
        }
        std::printf("[  ENDED   ] %ls uninstall after %lu ms, then again: %zu differences\n", mode, after,
                    left.size());
        EXPECT_TRUE(left.empty()) << ToUtf8(mode) << " uninstall ended after " << after << " ms: "
                                  << ToUtf8(harness::DifferencesText(left));
    }
}

INSTANTIATE_TEST_SUITE_P(Ended, RoundTripEnded, testing::Values(Settings::Registry, Settings::PortableIntegrationOn),
                         [](const testing::TestParamInfo<Settings>& param) {
                             return std::string(param.param == Settings::Registry ? "registry" : "portable");
                         });

// Two uninstalls started together: one does the work, the other waits for it and finds the product
// gone, which is what it was asked for (exit code 0). The machine is then as one complete run leaves
// it.
TEST_F(RoundTrip, TwoUninstallsStartedTogetherLeaveWhatOneLeaves)
{
    Prepare(L"two-at-once", WindowsVersion::Windows10);
    Setup(kEveryOption);
    {
        harness::RunningProgram one(tool_, L"-s", {}, folder_);
        harness::RunningProgram other(tool_, L"-s", {}, folder_);
        ASSERT_TRUE(one.Started() && other.Started());
        ASSERT_TRUE(one.WaitForExit(120000));
        ASSERT_TRUE(other.WaitForExit(120000));
        std::vector<DWORD> codes = {one.ExitCode(), other.ExitCode()};
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ((std::vector<DWORD>{0, 0}), codes);
    }
    // The scripts of both runs delete the tool, the folder and themselves once the tool has ended.
    for (int i = 0; i < 600; ++i) {
        const bool folderGone = GetFileAttributesW(folder_.c_str()) == INVALID_FILE_ATTRIBUTES;
        if (harness::UninstallScripts().empty() && folderGone) break;
        Sleep(100);
    }
    ExpectNoResidue("two uninstalls at once");
}

TEST_F(RoundTrip, UninstallAnsweredNoChangesNothingThenYesLeavesNothing)
{
    Prepare(L"no-then-yes", WindowsVersion::Windows10);
    Setup(kEveryOption);
    const harness::Snapshot afterSetup = Now();

    const harness::UninstallRun declined = harness::UninstallThroughRemovalProgram(false);
    ExpectFinished(declined);
    ASSERT_EQ(1u, declined.boxes.size()) << ToUtf8(harness::DescribeBoxes(declined.boxes));
    EXPECT_EQ(L"No", declined.boxes[0].answer);
    const std::vector<std::wstring> changed = harness::CompareSnapshots(afterSetup, Now());
    EXPECT_TRUE(changed.empty()) << "after No: " << ToUtf8(harness::DifferencesText(changed));

    ExpectFinished(harness::UninstallThroughRemovalProgram(true));
    ExpectNoResidue("the uninstall answered Yes");
}

TEST_F(RoundTrip, FileHeldOpenIsParkedForTheRestartAndGoneAfterIt)
{
    // Renames other runs left pending are kept out of this restart and put back afterwards.
    SavedRegistryValue otherPending(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                                    L"PendingFileRenameOperations");
    otherPending.Remove();
    Prepare(L"held-open", WindowsVersion::Windows10);
    Setup(kEveryOption);
    const std::wstring held = folder_ + L"\\kbxext.dll";
    {
        // Loaded, as the shell holds its extension: it can be renamed but not deleted.
        UniqueModule holder(LoadLibraryW(held.c_str()));
        ASSERT_TRUE(static_cast<bool>(holder));
        const harness::UninstallRun run = harness::UninstallThroughRemovalProgram(true);
        ExpectFinished(run);
        ASSERT_EQ(2u, run.boxes.size()) << ToUtf8(harness::DescribeBoxes(run.boxes));
        EXPECT_EQ(L"OK", run.boxes[1].answer) << "the restart notice";

        // Left: the folder with the parked file, and both scheduled for the restart.
        const harness::Snapshot after = Now();
        const std::wstring parked = held + L".0.tmp";
        std::vector<std::wstring> left;
        for (const auto& item : after)
            if (!before_.count(item.first)) left.push_back(item.first);
        const std::wstring pending =
            L"HKLM\\System\\CurrentControlSet\\Control\\Session Manager > \"PendingFileRenameOperations\"";
        EXPECT_EQ((std::vector<std::wstring>{folder_, parked, pending}), left)
            << ToUtf8(harness::DifferencesText(harness::CompareSnapshots(before_, after)));
        ASSERT_TRUE(after.count(pending));
        EXPECT_NE(std::wstring::npos, after.at(pending).find(Escaped(L"\\??\\" + parked))) << ToUtf8(after.at(pending));
        EXPECT_NE(std::wstring::npos, after.at(pending).find(Escaped(L"\\??\\" + folder_ + L"\""))) << ToUtf8(after.at(pending));
        for (const std::wstring& line : harness::CompareSnapshots(before_, after))
            EXPECT_EQ(L'+', line[0]) << "only additions are left: " << ToUtf8(line);
    }
    ASSERT_TRUE(harness::SimulateRestart());
    ExpectNoResidue("the restart");
}

TEST_F(RoundTrip, SilentUninstallWithFileHeldOpenLeavesNothingAfterTheRestart)
{
    SavedRegistryValue otherPending(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                                    L"PendingFileRenameOperations");
    otherPending.Remove();
    Prepare(L"held-open-silent", WindowsVersion::Windows10);
    Setup(kEveryOption);
    {
        UniqueModule holder(LoadLibraryW((folder_ + L"\\kbxext.dll").c_str()));
        ASSERT_TRUE(static_cast<bool>(holder));
        const harness::UninstallRun run = harness::UninstallSilently();
        ExpectFinished(run, 3010);
        EXPECT_TRUE(run.boxes.empty()) << ToUtf8(harness::DescribeBoxes(run.boxes));
    }
    ASSERT_TRUE(harness::SimulateRestart());
    // Not even the empty install folder: it was scheduled with the file that had to wait.
    ExpectNoResidue("the restart after a silent uninstall");
}

}  // namespace
