// The shortcuts of the built tool through a setup and an uninstall: names a translation gives them,
// the user's own desktop shortcut of our name, and what a run ended while writing one left behind.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_paths.h"
#include "harness/removal_program.h"
#include "harness/saved_registry_value.h"
#include "harness/shell_folder.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "resource_ids.h"
#include "setup_e2e_support.h"
#include "util/com_apartment.h"
#include "util/com_ptr.h"
#include "util/unique_resource.h"

using namespace setup_e2e;

namespace {

const wchar_t kShellFolderKeys[][80] = {L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
// Desktop, start-menu and program-group shortcuts; no archive type, no shell extension.
using harness::kShortcutsOnly;
using harness::ShellFolder;

using harness::PathExists;

std::vector<std::wstring> FileNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &data));
    for (bool more = search.valid(); more; more = FindNextFileW(search.get(), &data) != FALSE) {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ShortcutsRun : public SetupE2eTest {
protected:
    void SetUp() override
    {
        SetupE2eTest::SetUp();
        Version().Windows10();
        // The user's desktop in a folder of the test: the prefix's own is the Linux home folder.
        desktop_ = harness::FreshFolder(L"shortcuts-e2e-desktop");
        for (const wchar_t* key : kShellFolderKeys) {
            desktopRedirect_.push_back(std::make_unique<SavedRegistryValue>(HKEY_CURRENT_USER, key, L"Desktop"));
            desktopRedirect_.back()->SetString(desktop_);
        }
        ASSERT_EQ(ShellFolder(CSIDL_DESKTOPDIRECTORY), desktop_);
        commonDesktopLink_ = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Korvid.lnk";
        commonStartLink_ = ShellFolder(CSIDL_COMMON_STARTMENU) + L"\\Korvid.lnk";
        RemovePendingFiles();
    }
    void TearDown() override
    {
        RemovePendingFiles();
        SetupE2eTest::TearDown();
        desktopRedirect_.clear();
    }
    void RemovePendingFiles()
    {
        for (const std::wstring& link : {commonDesktopLink_, commonStartLink_}) DeleteFileW((link + L".tmp").c_str());
        for (int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU}) {
            const std::wstring menu = ShellFolder(csidl);
            DeleteFileW((menu + L"\\Outside.lnk").c_str());
            DeleteFileW((menu + L"\\Programs\\Outside.lnk").c_str());
        }
    }

    // The tool with the product's files it makes shortcuts to, all listed for the uninstall.
    std::wstring Install(const std::wstring& name)
    {
        const std::wstring tool = InstallFreshTool(name);
        folder_ = tool.substr(0, tool.find_last_of(L'\\'));
        std::string list;
        for (const std::wstring& file : {std::wstring(L"Korvid.exe"), std::wstring(L"Korvid.chm"),
                                         std::wstring(L"Kbx.txt"), OwnString(IDS_WHATSNEWNAME)}) {
            EXPECT_TRUE(harness::WriteFileBytes(folder_ + L"\\" + file, "x"));
            list += harness::AsciiBytes(file) + "\r\n";
        }
        EXPECT_TRUE(harness::WriteFileBytes(folder_ + L"\\Uninstall.lst", list));
        return tool;
    }

    void SilentSetup(const std::wstring& tool)
    {
        auto program = Start(tool, kShortcutsOnly, {{L"sfxcmd", std::wstring(L"-s")}});
        ASSERT_TRUE(program->WaitForExit(60000));
        ASSERT_EQ(0u, program->ExitCode());
    }

    void Uninstall(const std::wstring& tool)
    {
        const harness::UninstallRun run = harness::UninstallWithTool(tool);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0u, run.exitCode);
    }

    std::wstring desktop_;
    std::wstring folder_;
    std::wstring commonDesktopLink_;
    std::wstring commonStartLink_;
    std::vector<std::unique_ptr<SavedRegistryValue>> desktopRedirect_;
};

// Names of the program group's shortcuts come from the language file; whatever they say, each stays
// one file in the group, and the uninstall takes them all.
TEST_F(ShortcutsRun, ShortcutNamesFromTheLanguageFileStayInTheProgramGroup)
{
    const std::wstring tool = Install(L"shortcuts-e2e-names");
    ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\uninstall.lng",
                                        harness::Utf16LeWithMark(L"***messages***\r\n"
                                                                 L"IDS_KORVIDHELP \"..\\..\\Outside\"\r\n"
                                                                 L"IDS_KBXHELP \"Con\"\r\n"
                                                                 L"IDS_WHATSNEW \"..\"\r\n")));
    SilentSetup(tool);
    const std::wstring group = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Korvid";
    std::vector<std::wstring> expected = {L".._.._Outside.lnk", L"Korvid.lnk", L"_Con.lnk",
                                          OwnString(IDS_WHATSNEWNAME) + L".lnk"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(group), expected);
    EXPECT_FALSE(PathExists(ShellFolder(CSIDL_PROGRAMS) + L"\\Korvid"));
    for (int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS})
        EXPECT_FALSE(PathExists(ShellFolder(csidl) + L"\\Outside.lnk")) << csidl;

    Uninstall(tool);
    EXPECT_FALSE(PathExists(group));
    for (int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS})
        EXPECT_FALSE(PathExists(ShellFolder(csidl) + L"\\Outside.lnk")) << csidl;
}

// The user's own "Korvid.lnk" on their desktop opens another program: setup and uninstall leave it
// byte for byte, and no shortcut of ours appears beside it on the all-users desktop.
TEST_F(ShortcutsRun, TheUsersOwnDesktopShortcutToAnotherProgramSurvivesSetupAndUninstall)
{
    const std::wstring tool = Install(L"shortcuts-e2e-foreign");
    const std::wstring userLink = desktop_ + L"\\Korvid.lnk";
    {
        ScopedComApartment com(COINIT_APARTMENTTHREADED);
        ComPtr<IShellLinkW> link;
        ComPtr<IPersistFile> file;
        ASSERT_TRUE(SUCCEEDED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())));
        ASSERT_TRUE(SUCCEEDED(link.As(IID_IPersistFile, file)));
        link->SetPath((ShellFolder(CSIDL_SYSTEM) + L"\\notepad.exe").c_str());
        link->SetDescription(L"My editor");
        ASSERT_TRUE(SUCCEEDED(file->Save(userLink.c_str(), TRUE)));
    }
    const std::string bytes = harness::ReadFileBytes(userLink);
    ASSERT_GT(bytes.size(), 0u);

    SilentSetup(tool);
    EXPECT_EQ(harness::ReadFileBytes(userLink), bytes);
    EXPECT_FALSE(PathExists(commonDesktopLink_));
    EXPECT_TRUE(PathExists(commonStartLink_));
    Uninstall(tool);
    EXPECT_EQ(harness::ReadFileBytes(userLink), bytes);
    EXPECT_FALSE(PathExists(commonDesktopLink_));
    EXPECT_FALSE(PathExists(commonStartLink_));
}

// A setup ended between creating a shortcut file and writing it left an empty "Korvid.lnk" (an
// earlier version) or its pending file: the uninstall takes them.
TEST_F(ShortcutsRun, AnEmptyShortcutOfOursLeftByAnEndedRunGoesWithTheUninstall)
{
    const std::wstring tool = Install(L"shortcuts-e2e-empty");
    ASSERT_TRUE(harness::WriteFileBytes(commonDesktopLink_, ""));
    ASSERT_TRUE(harness::WriteFileBytes(commonDesktopLink_ + L".tmp", ""));
    ASSERT_TRUE(harness::WriteFileBytes(commonStartLink_ + L".tmp", ""));
    Uninstall(tool);
    for (const std::wstring& gone : {commonDesktopLink_, commonDesktopLink_ + L".tmp", commonStartLink_ + L".tmp"})
        EXPECT_FALSE(PathExists(gone)) << harness::AsciiBytes(gone);
}

}  // namespace
