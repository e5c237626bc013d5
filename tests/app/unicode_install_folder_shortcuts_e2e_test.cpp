// An install folder whose name the ANSI code page cannot hold ("Apps!Ωmega"): the shell's link object
// may read the shortcuts' target back in a best-fit form ("Apps!Omega"), and the uninstall still
// knows them for its own and leaves none behind, while a shortcut of our name to another copy in a
// folder that really has the best-fit name stays.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/process_runner.h"
#include "harness/removal_program.h"
#include "harness/saved_registry_value.h"
#include "harness/shell_folder.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "resource_ids.h"
#include "setup_e2e_support.h"
#include "util/com_apartment.h"
#include "util/com_ptr.h"

using namespace setup_e2e;

namespace {

const wchar_t kShellFolderKeys[][80] = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
// Desktop, start-menu and program-group shortcuts; no archive type, no shell extension.
using harness::kShortcutsOnly;
using harness::ShellFolder;

bool SaveLink(const std::wstring& target, const std::wstring& linkFile)
{
    ScopedComApartment com(COINIT_APARTMENTTHREADED);
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        FAILED(link.As(IID_IPersistFile, file))) {
        return false;
    }
    link->SetPath(target.c_str());
    return SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
}

class UnicodeInstallFolder : public SetupE2eTest {
protected:
    void SetUp() override
    {
        SetupE2eTest::SetUp();
        Version().Windows10();
        // The user's desktop in a folder of the test: the prefix's own is the Linux home folder.
        const std::wstring desktop = harness::FreshFolder(L"omega-shortcuts-desktop");
        for (const wchar_t* key : kShellFolderKeys) {
            desktopRedirect_.push_back(std::make_unique<SavedRegistryValue>(HKEY_CURRENT_USER, key, L"Desktop"));
            desktopRedirect_.back()->SetString(desktop);
        }
    }
    void TearDown() override
    {
        SetupE2eTest::TearDown();
        desktopRedirect_.clear();
    }
    std::vector<std::unique_ptr<SavedRegistryValue>> desktopRedirect_;
};

TEST_F(UnicodeInstallFolder, TheUninstallLeavesNoShortcutOfOursButKeepsAnotherCopys)
{
    const harness::ToolInstall install(L"omega-shortcuts", L"Apps!\u03A9mega");
    ASSERT_FALSE(install.tool.empty());
    std::string list;
    for (const std::wstring& file : {std::wstring(L"Korvid.exe"), std::wstring(L"Korvid.chm"),
                                     std::wstring(L"Kbx.txt"), OwnString(IDS_WHATSNEWNAME)}) {
        ASSERT_TRUE(harness::WriteFileBytes(install.Path(file), "x"));
        list += std::string(file.begin(), file.end()) + "\r\n";
    }
    ASSERT_TRUE(harness::WriteFileBytes(install.Path(L"Uninstall.lst"), list));
    // Another copy of the archiver in a folder that has the best-fit name.
    const std::wstring otherCopy = install.root + L"\\Apps!Omega";
    ASSERT_TRUE(CreateDirectoryW(otherCopy.c_str(), nullptr));
    ASSERT_TRUE(harness::WriteFileBytes(otherCopy + L"\\Korvid.exe", "other"));

    std::unique_ptr<harness::RunningProgram> setup = Start(install.tool, kShortcutsOnly, {{L"sfxcmd", std::wstring(L"-s")}});
    ASSERT_TRUE(setup->WaitForExit(60000));
    ASSERT_EQ(0u, setup->ExitCode());
    const std::wstring desktopLink = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Korvid.lnk";
    const std::wstring startLink = ShellFolder(CSIDL_COMMON_STARTMENU) + L"\\Korvid.lnk";
    const std::wstring group = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Korvid";
    ASSERT_TRUE(harness::PathExists(desktopLink));
    ASSERT_TRUE(harness::PathExists(startLink));
    ASSERT_TRUE(harness::PathExists(group + L"\\Korvid.lnk"));
    // The user points the group at the other copy under a name of their own.
    ASSERT_TRUE(SaveLink(otherCopy + L"\\Korvid.exe", group + L"\\Other copy.lnk"));

    const harness::UninstallRun run = harness::UninstallWithTool(install.tool);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_FALSE(harness::PathExists(desktopLink));
    EXPECT_FALSE(harness::PathExists(startLink));
    EXPECT_FALSE(harness::PathExists(group + L"\\Korvid.lnk"));
    EXPECT_TRUE(harness::PathExists(group + L"\\Other copy.lnk"));
    DeleteFileW((group + L"\\Other copy.lnk").c_str());
    RemoveDirectoryW(group.c_str());
}

}  // namespace
