// A user whose settings live in a roaming Korvid.ini sets the archiver up for the whole machine: the
// previous owner of each type taken is recorded for the machine as well, so that an uninstall by an
// account that cannot see that user's file still gives every type back.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "harness/e2e_paths.h"
#include "harness/process_runner.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "setup_e2e_support.h"

using namespace setup_e2e;

namespace {

// ZIP only; no shortcut, no shell extension.
const wchar_t kZipOnly[] = L"-setup -initA010000000000000000D0M0P0S0";

class RoamingSettings : public SetupE2eTest {};

TEST_F(RoamingSettings, AnUninstallThatCannotSeeTheUsersRoamingFileStillGivesZipBack)
{
    Version().Windows10();
    wchar_t appData[MAX_PATH] = {};
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData));
    const std::wstring roamingFolder = std::wstring(appData) + L"\\Korvid";
    const std::wstring roamingFile = roamingFolder + L"\\Korvid.ini";
    ASSERT_FALSE(harness::PathExists(roamingFolder)) << "the prefix already has a roaming settings folder";
    struct RoamingFile {
        explicit RoamingFile(const std::wstring& path) : folder(path) { CreateDirectoryW(folder.c_str(), nullptr); }
        ~RoamingFile()
        {
            DeleteFileW((folder + L"\\Korvid.ini").c_str());
            RemoveDirectoryW(folder.c_str());
        }
        std::wstring folder;
    } roaming(roamingFolder);
    ASSERT_TRUE(harness::WriteFileBytes(roamingFile, "Archiver\\LastFolder=\"C:\\Archives\"\r\n"));

    const std::wstring tool = InstallFreshTool(L"roaming-giveback");
    const std::wstring folder = tool.substr(0, tool.find_last_of(L'\\'));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\listed.txt", "data"));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", "listed.txt\r\n"));
    SavedRegistryValue zipOwner(HKEY_CLASSES_ROOT, L".zip", L"");
    zipOwner.SetString(L"OtherZip");

    std::unique_ptr<harness::RunningProgram> setup = Start(tool, kZipOnly, {{L"sfxcmd", std::wstring(L"-s")}});
    ASSERT_TRUE(setup->WaitForExit(60000));
    ASSERT_EQ(0u, setup->ExitCode());
    ASSERT_EQ(L"Korvid.ZIP", RegText(HKEY_CLASSES_ROOT, L".zip", L""));
    // The user's own record stays in the user's file.
    EXPECT_EQ(L"OtherZip", harness::ReadIniEntries(roamingFile)[L"HKCU\\Setup\\.zip\\Type"]);

    // Another account (or SYSTEM) has neither that file nor the user's registry.
    ASSERT_TRUE(DeleteFileW(roamingFile.c_str()));
    std::unique_ptr<harness::RunningProgram> uninstall = Start(tool, L"-s");
    ASSERT_TRUE(uninstall->WaitForExit(60000));
    EXPECT_EQ(0u, uninstall->ExitCode());
    EXPECT_EQ(L"OtherZip", RegText(HKEY_CLASSES_ROOT, L".zip", L""));
}

}  // namespace
