// Setup and uninstall over a machine where other programs own every archive type: afterwards the
// registry is exactly as before, and the system's own opener starts the archiver while it owns a
// type and the previous program again afterwards.

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "association_test_support.h"
#include "harness/foreign_types.h"
#include "harness/process_runner.h"
#include "harness/recorded_runs.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "integration/associations.h"
#include "settings/registry_access.h"

using namespace assoc_test;
using foreign_types::kForeignTypeCount;
using foreign_types::kForeignTypes;

namespace {

IntegrationOptions Choices(bool associate, bool shellExt)
{
    IntegrationOptions options;
    for (bool& flag : options.associate) flag = associate;
    options.shellExt = shellExt;
    return options;
}

// ASSERT_TRUE in a void helper only returns from this helper, so callers wrap RunSetup in
// ASSERT_NO_FATAL_FAILURE to stop the test as well. Class registration runs after the associations
// and gets empty strings for both arguments.
void RunSetup(const IntegrationOptions& options)
{
    ApplyAssociations(options);
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
}

// What the uninstaller does with the associations.
void Uninstall()
{
    // Associations are reapplied with default-constructed options, then the .rev extension is
    // restored, and only then are the three class keys deleted from the classes root.
    ApplyAssociations(IntegrationOptions{});
    RestoreRevExtension();
    for (const wchar_t* className : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"}) DeleteKeyTree(HKEY_CLASSES_ROOT, className);
}

// Before each test a foreign program is installed as owner of every archive type. TearDown removes
// it, the archiver file and the archiver's ".args.txt" sibling, then does the base class cleanup.
class AssociationRoundTripTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        // The owner is placed in a fresh folder, so its path names no file from an earlier test.
        owner_ = harness::FreshFolder(L"assoc-owner") + L"\\Owner.exe";
        ASSERT_TRUE(foreign_types::InstallForeignTypes(owner_));
    }
    void TearDown() override
    {
        foreign_types::RemoveForeignTypes();
        DeleteFileW(archiver_.c_str());
        DeleteFileW((archiver_ + L".args.txt").c_str());
        CleanAssociationsTest::TearDown();
    }

    std::wstring owner_;
    // The path beside the test executable where the shell-open test installs a recorder in place
    // of the archiver.
    std::wstring archiver_ = BesideExecutable(L"Korvid.exe");
};

TEST_F(AssociationRoundTripTest, SetupAndUninstallLeaveTheRegistryAsItWas)
{
    const std::vector<std::wstring> before = ExportRegistry();
    // A near-empty export would make the before/after comparison pass trivially, so the snapshot
    // must hold more than 100 lines.
    ASSERT_GT(before.size(), 100u);

    ASSERT_NO_FATAL_FAILURE(RunSetup(Choices(true, true)));
    for (size_t i = 0; i < kForeignTypeCount; ++i) {
        const std::wstring extension = kForeignTypes[i].extension;
        // .zip and .rev have classes of their own. Every other type goes to the shared "Korvid"
        // class. For example, ".kbx" expects "Korvid".
        const wchar_t* expected = extension == L".zip" ? L"Korvid.ZIP" : extension == L".rev" ? L"Korvid.REV" : L"Korvid";
        EXPECT_EQ(expected, RawString(HKEY_CLASSES_ROOT, extension, L"")) << extension;
    }
    EXPECT_EQ(BesideExecutable(L"zipnew.dat"), RawString(HKEY_CLASSES_ROOT, L".zip\\ShellNew", L"FileName"));
    EXPECT_EQ(BesideExecutable(L"kbxnew.dat"), RawString(HKEY_CLASSES_ROOT, L".kbx\\ShellNew", L"FileName"));

    // A later setup with half the types and no shell extension, then one with everything again.
    IntegrationOptions half = Choices(true, false);
    // Flags at indices 0, 2, 4, ... are cleared. The checks below show that .zip stays with the
    // archiver while .kbx goes back to its foreign owner's class.
    for (size_t i = 0; i < kArchiveTypeCount; i += 2) half.associate[i] = false;
    ASSERT_NO_FATAL_FAILURE(RunSetup(half));
    EXPECT_EQ(L"Korvid.ZIP", RawString(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, L".zip\\ShellNew", L"NullFile"));
    EXPECT_EQ(L"OtherArc.kbx", RawString(HKEY_CLASSES_ROOT, L".kbx", L""));
    ASSERT_NO_FATAL_FAILURE(RunSetup(Choices(true, true)));

    Uninstall();
    const std::vector<std::wstring> after = ExportRegistry();
    // The exports are sorted line lists, so == compares them exactly. On failure the removed lines
    // are printed with "- " and the added ones with "+ ".
    EXPECT_TRUE(before == after) << ExportDifference(before, after);
}

TEST_F(AssociationRoundTripTest, PortableSettingsWithoutIntegrationLeaveTheClassesRootAlone)
{
    // A settings file beside the executable with Integration=0. FreshStore then starts a store
    // that reads it.
    ASSERT_TRUE(harness::WriteFileBytes(BesideExecutable(L"Korvid.ini"), "Global\\Integration=0\r\n"));
    FreshStore();
    const std::vector<std::wstring> before = ExportRegistry();
    ASSERT_NO_FATAL_FAILURE(RunSetup(Choices(true, true)));
    Uninstall();
    FreshStore();  // writes the settings file, as at exit
    const std::vector<std::wstring> after = ExportRegistry();
    EXPECT_TRUE(before == after) << ExportDifference(before, after);
    // Beyond the export, which skips this key, nothing may be left under HKCU\Software\Korvid.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Korvid"));

    // Nothing could be read from the classes root, so nothing is recorded about previous owners: a
    // record of "no key" would later take the type from its real owner.
    const std::string bytes = ReadBytes(BesideExecutable(L"Korvid.ini"));
    ASSERT_GT(bytes.size(), 2u);
    // The first two bytes are skipped and the rest is read as wide characters. With an odd byte
    // count, the division drops the last byte.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.find(L"\\Exist=") == std::wstring::npos && text.find(L"\\Type=") == std::wstring::npos) << text;
}

// Opens the file as a user would from a command prompt; true when the shell took the request.
bool StartFromCommandPrompt(const std::wstring& file)
{
    // The empty quoted first argument is the window title for "start", so the quoted file path is
    // taken as the file to open.
    harness::RunningProgram cmd(L"C:\\windows\\system32\\cmd.exe", L"/c start \"\" \"" + file + L"\"");
    return cmd.Started() && cmd.WaitForExit(30000) && cmd.ExitCode() == 0;
}

bool OpenThroughTheShell(const std::wstring& file)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // NOASYNC makes the call finish its launch before returning. FLAG_NO_UI keeps error dialogs
    // from blocking an unattended run.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    return harness::RetryWhileRefused([&info] { return ShellExecuteExW(&info) != FALSE; });
}

TEST_F(AssociationRoundTripTest, TheShellOpensArchivesWithTheArchiverAndLaterWithThePreviousProgram)
{
    // With recorders at both paths, every start leaves a recorded run that the test can count and
    // inspect.
    ASSERT_TRUE(harness::InstallRecorder(archiver_));
    ASSERT_TRUE(harness::InstallRecorder(owner_));
    const std::wstring folder = harness::FreshFolder(L"assoc open files");
    // The names include a space and a double extension, so quoting and the choice of extension are
    // both exercised.
    const std::vector<std::wstring> archives = {folder + L"\\backup 2024.zip", folder + L"\\sources.tar.gz",
                                                folder + L"\\disc.iso"};
    for (const std::wstring& archive : archives) ASSERT_TRUE(harness::WriteFileBytes(archive, std::string()));

    ASSERT_NO_FATAL_FAILURE(RunSetup(Choices(true, true)));
    size_t runs = 0;
    // Each archive is opened twice, once through cmd and once through ShellExecuteEx. Runs 2i and
    // 2i+1 therefore both belong to archive i, which is why the check below indexes archives[i /
    // 2].
    for (const std::wstring& archive : archives) {
        ASSERT_TRUE(StartFromCommandPrompt(archive)) << archive;
        ASSERT_TRUE(harness::WaitForRecordedRuns(archiver_, ++runs, 20000)) << archive;
        ASSERT_TRUE(OpenThroughTheShell(archive)) << archive;
        ASSERT_TRUE(harness::WaitForRecordedRuns(archiver_, ++runs, 20000)) << archive;
    }
    const std::vector<harness::RecordedRun> recorded = harness::RecordedRuns(archiver_);
    ASSERT_EQ(runs, recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(std::vector<std::wstring>{archives[i / 2]}, recorded[i].arguments) << recorded[i].commandLine;
    // While the archiver owns the types, the foreign owner must not have been started at all.
    EXPECT_TRUE(harness::RecordedRuns(owner_).empty());

    Uninstall();
    runs = 0;
    // After uninstall only the command prompt path is used, so the owner records one run per
    // archive, in order.
    for (const std::wstring& archive : archives) {
        ASSERT_TRUE(StartFromCommandPrompt(archive)) << archive;
        ASSERT_TRUE(harness::WaitForRecordedRuns(owner_, ++runs, 20000)) << archive;
    }
    const std::vector<harness::RecordedRun> owned = harness::RecordedRuns(owner_);
    ASSERT_EQ(runs, owned.size());
    for (size_t i = 0; i < owned.size(); ++i)
        EXPECT_EQ(std::vector<std::wstring>{archives[i]}, owned[i].arguments) << owned[i].commandLine;
    // The archiver's count stays at the six runs from before uninstall: three archives, two opens
    // each.
    EXPECT_EQ(archives.size() * 2, harness::RecordedRuns(archiver_).size());
}

}  // namespace
