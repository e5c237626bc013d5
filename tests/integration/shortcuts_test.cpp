// Desktop, start-menu and program-group shortcuts made by the probe from its own folder, read back
// through the shell's link object. The user's desktop is pointed at a folder of the test (the
// prefix's own desktop is the Linux home folder), and shell folders are made unfindable by pointing
// their User Shell Folders entries at a drive that does not exist (the all-users programs folder
// so, the per-user group is made instead of the all-users group).

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fs/path.h"
#include "harness/saved_registry_value.h"
#include "harness/test_files.h"
#include "integration/shortcut_file.h"
#include "shell_test_support.h"

using namespace shelltest;

namespace {

const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kNowhere[] = L"Q:\\nowhere";
const wchar_t kDescription[] = L"Korvid archiver";
const WORD kHotKey = MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT);

// The four group entries: shortcut name and target in the program's folder.
struct GroupEntry {
    const wchar_t* link;
    const wchar_t* target;
    bool themed;
};
const GroupEntry kGroup[] = {
    {L"Korvid.lnk", L"Korvid.exe", true},
    {L"Korvid help.lnk", L"Korvid.chm", false},
    {L"Korvid console manual.lnk", L"Kbx.txt", false},
    {L"What's new in Korvid.lnk", L"WhatsNew.txt", false},
};

// Points one of the user's (or, under the machine's root, all users') shell folders somewhere else
// for as long as it lives.
class RedirectedShellFolder {
public:
    RedirectedShellFolder(const wchar_t* name, const std::wstring& path, HKEY root = HKEY_CURRENT_USER)
        : user_(root, kUserShellFolders, name), plain_(root, kShellFolders, name)
    {
        user_.SetString(path);
        plain_.SetString(path);
    }

private:
    SavedRegistryValue user_;
    SavedRegistryValue plain_;
};

class ShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        folder_ = std::make_unique<ProbeFolder>(L"shortcuts-" + std::wstring(name.begin(), name.end()));
        for (const GroupEntry& entry : kGroup) ASSERT_TRUE(folder_->AddFile(entry.target));
        icon_ = folder_->File(L"theme.ico");
        ASSERT_TRUE(folder_->AddFile(L"theme.ico"));
        desktop_ = folder_->File(L"desktop");
        CreateDirectoryW(desktop_.c_str(), nullptr);
        desktopRedirect_ = std::make_unique<RedirectedShellFolder>(L"Desktop", desktop_);
        ASSERT_EQ(ShellFolder(CSIDL_DESKTOPDIRECTORY), desktop_);

        commonDesktopLink_ = JoinPath(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), L"Korvid.lnk");
        commonStartLink_ = JoinPath(ShellFolder(CSIDL_COMMON_STARTMENU), L"Korvid.lnk");
        userStartLink_ = JoinPath(ShellFolder(CSIDL_STARTMENU), L"Korvid.lnk");
        userGroup_ = JoinPath(ShellFolder(CSIDL_PROGRAMS), L"Korvid");
        commonGroup_ = JoinPath(ShellFolder(CSIDL_COMMON_PROGRAMS), L"Korvid");
        CleanShortcuts();
    }

    void TearDown() override
    {
        CleanShortcuts();
        desktopRedirect_.reset();
        CoUninitialize();
    }

    void CleanShortcuts()
    {
        for (const std::wstring& link : {commonDesktopLink_, commonStartLink_, userStartLink_}) {
            DeleteFileW(link.c_str());
            DeleteFileW(PendingShortcutPath(link).c_str());
        }
        for (const std::wstring& group : {userGroup_, commonGroup_}) {
            const DWORD attributes = GetFileAttributesW(group.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                EXPECT_TRUE(RemoveFolderLink(group));
            }
            RemoveFolder(group);
        }
    }

    ProbeReport Run(const std::wstring& flags) const
    {
        return folder_->Run(L"shortcuts " + flags + L" \"icon=" + icon_ + L"\"");
    }

    void ExpectArchiverShortcut(const std::wstring& link, const std::wstring& workingFolder) const
    {
        ShortcutProperties read = ReadShortcut(link);
        ASSERT_TRUE(read.loaded) << link.size();
        EXPECT_EQ(read.target, folder_->File(L"Korvid.exe"));
        EXPECT_EQ(read.arguments, L"");
        EXPECT_EQ(read.workingFolder, workingFolder);
        EXPECT_EQ(read.description, kDescription);
        EXPECT_EQ(read.icon, icon_);
    }

    // Our shortcuts (all but the skipped one) and the user's files, and nothing else.
    void ExpectGroup(const std::wstring& group, size_t skipped = SIZE_MAX,
                     const std::vector<std::wstring>& userFiles = {}) const
    {
        std::vector<std::wstring> expected = userFiles;
        for (size_t i = 0; i < 4; ++i) {
            if (i == skipped) continue;
            const GroupEntry& entry = kGroup[i];
            expected.push_back(entry.link);
            ShortcutProperties read = ReadShortcut(JoinPath(group, entry.link));
            ASSERT_TRUE(read.loaded) << i;
            EXPECT_EQ(read.target, folder_->File(entry.target)) << i;
            EXPECT_EQ(read.arguments, L"") << i;
            EXPECT_EQ(read.workingFolder, group == commonGroup_ ? folder_->Path() : desktop_) << i;
            EXPECT_EQ(read.description, kDescription) << i;
            EXPECT_EQ(read.icon, entry.themed ? icon_ : std::wstring()) << i;
        }
        std::vector<std::wstring> found = FileNames(group);
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }

    // Where the all-users programs folder cannot be found, the user's own group is made instead.
    struct GroupScenario {
        const char* name;
        bool perUser;
    };
    static constexpr GroupScenario kGroupScenarios[] = {{"all-users group", false}, {"per-user group", true}};
    std::unique_ptr<RedirectedShellFolder> Scenario(const GroupScenario& scenario) const
    {
        if (!scenario.perUser) return nullptr;
        auto redirect = std::make_unique<RedirectedShellFolder>(L"Common Programs", kNowhere, HKEY_LOCAL_MACHINE);
        EXPECT_EQ(ShellFolder(CSIDL_COMMON_PROGRAMS), L"");
        return redirect;
    }
    const std::wstring& GroupOf(const GroupScenario& scenario) const
    {
        return scenario.perUser ? userGroup_ : commonGroup_;
    }
    const std::wstring& OtherGroupOf(const GroupScenario& scenario) const
    {
        return scenario.perUser ? commonGroup_ : userGroup_;
    }

    std::unique_ptr<ProbeFolder> folder_;
    std::unique_ptr<RedirectedShellFolder> desktopRedirect_;
    std::wstring icon_;
    std::wstring desktop_;
    std::wstring commonDesktopLink_;
    std::wstring commonStartLink_;
    std::wstring userStartLink_;
    std::wstring userGroup_;
    std::wstring commonGroup_;
};

// Shortcuts that every user sees start in the program's folder, not in the installing account's
// desktop; the installing account gets no group of its own beside the all-users group.
TEST_F(ShortcutsTest, EverythingOnCreatesDesktopStartMenuAndTheAllUsersGroup)
{
    ProbeReport report = Run(L"desktop startMenu programs");
    ASSERT_TRUE(report.finished);
    ASSERT_GE(report.versionWord, 0x600u);

    ExpectArchiverShortcut(commonDesktopLink_, L"");
    EXPECT_FALSE(Exists(JoinPath(desktop_, L"Korvid.lnk")));
    ExpectArchiverShortcut(commonStartLink_, folder_->Path());
    EXPECT_FALSE(Exists(userStartLink_));
    ExpectGroup(commonGroup_);
    EXPECT_FALSE(Exists(userGroup_));
}

// Without the all-users group (no such folder, or no rights to it), the installing account's own
// group is made, starting in its desktop as its other shortcuts do.
TEST_F(ShortcutsTest, WithoutTheAllUsersGroupTheUsersOwnGroupIsMade)
{
    auto noCommonGroup = Scenario(kGroupScenarios[1]);
    ASSERT_TRUE(Run(L"programs").finished);
    ExpectGroup(userGroup_);
    EXPECT_FALSE(Exists(commonGroup_));
}

// A group of the installing account from an earlier setup goes (the user's own files in it stay)
// once the all-users group is written; it comes back when that group cannot be.
TEST_F(ShortcutsTest, AnEarlierPerUserGroupGoesOnceTheAllUsersGroupIsWritten)
{
    {
        auto noCommonGroup = Scenario(kGroupScenarios[1]);
        ASSERT_TRUE(Run(L"programs").finished);
    }
    ASSERT_TRUE(harness::WriteFileBytes(JoinPath(userGroup_, L"My notes.url"),
                                        "[InternetShortcut]\r\nURL=https://example.org/\r\n"));
    ASSERT_TRUE(Run(L"programs").finished);
    ExpectGroup(commonGroup_);
    EXPECT_EQ(FileNames(userGroup_), std::vector<std::wstring>{L"My notes.url"});

    // A file in the all-users group's place keeps that group from being made.
    CleanShortcuts();
    ASSERT_TRUE(harness::WriteFileBytes(commonGroup_, "a file"));
    ASSERT_TRUE(Run(L"programs").finished);
    ExpectGroup(userGroup_);
    EXPECT_EQ(harness::ReadFileBytes(commonGroup_), "a file");
    DeleteFileW(commonGroup_.c_str());
}

// With only our shortcuts in them, the group folders go as well.
TEST_F(ShortcutsTest, AllOffRemovesEverything)
{
    ASSERT_TRUE(Run(L"desktop startMenu programs").finished);

    ASSERT_TRUE(Run(L"").finished);
    for (const std::wstring& gone : {commonDesktopLink_, commonStartLink_, userStartLink_, userGroup_, commonGroup_})
        EXPECT_FALSE(Exists(gone)) << gone.size();
    // The program itself is not touched.
    EXPECT_TRUE(Exists(folder_->File(L"Korvid.exe")));
}

TEST_F(ShortcutsTest, RerunKeepsHotKeysAndRefillsTheGroupsWithWhatExists)
{
    ASSERT_TRUE(Run(L"desktop startMenu programs").finished);
    ASSERT_TRUE(SetShortcutHotKey(commonDesktopLink_, kHotKey));
    ASSERT_TRUE(SetShortcutHotKey(commonStartLink_, kHotKey));
    ASSERT_TRUE(SetShortcutHotKey(JoinPath(commonGroup_, kGroup[0].link), kHotKey));
    // The console manual's shortcut would now lead nowhere.
    ASSERT_TRUE(DeleteFileW(folder_->File(L"Kbx.txt").c_str()));

    ASSERT_TRUE(Run(L"desktop startMenu programs").finished);
    EXPECT_EQ(ReadShortcut(commonDesktopLink_).hotKey, kHotKey);
    EXPECT_EQ(ReadShortcut(commonStartLink_).hotKey, kHotKey);
    ExpectArchiverShortcut(commonDesktopLink_, L"");
    ExpectArchiverShortcut(commonStartLink_, folder_->Path());
    ExpectGroup(commonGroup_, 2);
    EXPECT_EQ(ReadShortcut(JoinPath(commonGroup_, kGroup[0].link)).hotKey, kHotKey);
    EXPECT_FALSE(Exists(userGroup_));
}

// A link in the group's place leads to a folder that is not ours: nothing in it is rewritten or
// removed, even a shortcut there that looks like ours, and the link stays.
TEST_F(ShortcutsTest, LinkInTheGroupsPlaceIsNotFollowed)
{
    const std::wstring elsewhere = folder_->File(L"elsewhere");
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    const std::wstring lookalike = JoinPath(elsewhere, kGroup[0].link);
    ASSERT_TRUE(MakeShortcut(lookalike, folder_->File(L"Korvid.exe")));
    if (!MakeFolderLink(userGroup_, elsewhere)) GTEST_SKIP() << "no folder links in this prefix";

    for (const wchar_t* flags : {L"programs", L""}) {
        SCOPED_TRACE(testing::Message() << L"flags \"" << flags << L"\"");
        ASSERT_TRUE(Run(flags).finished);
        EXPECT_NE(GetFileAttributesW(userGroup_.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_EQ(FileNames(elsewhere), std::vector<std::wstring>{kGroup[0].link});
        EXPECT_EQ(ReadShortcut(lookalike).description, L"");
    }
}

// What the user keeps in the group folder is theirs, whatever the run: a file, a folder with a file
// in it, and a shortcut to another program.
TEST_F(ShortcutsTest, UsersOwnFilesInTheGroupsSurviveEveryRun)
{
    struct Case {
        const wchar_t* flags;
        bool groupWanted;
    };
    const Case cases[] = {
        {L"desktop startMenu programs", true},
        {L"desktop startMenu", false},
        {L"", false},
    };
    const std::vector<std::wstring> userFiles = {L"Editor.lnk", L"My notes.url"};
    const std::wstring editor = JoinPath(ShellFolder(CSIDL_SYSTEM), L"notepad.exe");
    for (const GroupScenario& scenario : kGroupScenarios) {
        auto redirect = Scenario(scenario);
        const std::wstring& group = GroupOf(scenario);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << scenario.name << L", flags \"" << c.flags << L"\"");
            CleanShortcuts();
            ASSERT_TRUE(Run(L"desktop startMenu programs").finished);
            ASSERT_TRUE(harness::WriteFileBytes(JoinPath(group, L"My notes.url"),
                                                "[InternetShortcut]\r\nURL=https://example.org/\r\n"));
            ASSERT_TRUE(CreateDirectoryW(JoinPath(group, L"Tools").c_str(), nullptr));
            ASSERT_TRUE(harness::WriteFileBytes(JoinPath(group, L"Tools\\readme.txt"), "x"));
            ASSERT_TRUE(MakeShortcut(JoinPath(group, L"Editor.lnk"), editor));

            ASSERT_TRUE(Run(c.flags).finished);
            if (c.groupWanted) {
                ExpectGroup(group, SIZE_MAX, userFiles);
            } else {
                std::vector<std::wstring> found = FileNames(group);
                std::sort(found.begin(), found.end());
                EXPECT_EQ(found, userFiles);
            }
            EXPECT_TRUE(Exists(JoinPath(group, L"Tools\\readme.txt")));
            EXPECT_EQ(ReadShortcut(JoinPath(group, L"Editor.lnk")).target, editor);
            EXPECT_FALSE(Exists(OtherGroupOf(scenario)));
        }
    }
}

// Our shortcuts under the names of an earlier language are known by their targets (the name's case
// and the target's case may differ too) and go, whether the group is refilled or removed.
TEST_F(ShortcutsTest, OurGroupShortcutsUnderOldNamesAreRemoved)
{
    for (const GroupScenario& scenario : kGroupScenarios) {
        auto redirect = Scenario(scenario);
        const std::wstring& group = GroupOf(scenario);
        for (const wchar_t* flags : {L"programs", L""}) {
            SCOPED_TRACE(testing::Message() << scenario.name << L", flags \"" << flags << L"\"");
            CleanShortcuts();
            ASSERT_TRUE(Run(L"programs").finished);
            ASSERT_TRUE(
                MoveFileW(JoinPath(group, kGroup[0].link).c_str(), JoinPath(group, L"Korvid Archiv.LNK").c_str()));
            std::wstring upperHelp = folder_->File(L"Korvid.chm");
            CharUpperW(upperHelp.data());
            ASSERT_TRUE(MakeShortcut(JoinPath(group, L"Korvid Hilfe.lnk"), upperHelp));
            ASSERT_EQ(ReadShortcut(JoinPath(group, L"Korvid Hilfe.lnk")).target, upperHelp);

            ASSERT_TRUE(Run(flags).finished);
            if (flags[0] != 0) {
                ExpectGroup(group);
            } else {
                EXPECT_FALSE(Exists(group));
            }
            EXPECT_FALSE(Exists(OtherGroupOf(scenario)));
        }
    }
}

// A shortcut named like ours that leads to another program (here another copy of the archiver) is
// the user's: taking ours away leaves it, wherever it lies, and still removes ours elsewhere.
TEST_F(ShortcutsTest, SameNamedShortcutsToAnotherProgramStay)
{
    ASSERT_TRUE(CreateDirectoryW(folder_->File(L"other").c_str(), nullptr));
    ASSERT_TRUE(folder_->AddFile(L"other\\Korvid.exe"));
    const std::wstring other = folder_->File(L"other\\Korvid.exe");
    const std::wstring userDesktopLink = JoinPath(desktop_, L"Korvid.lnk");
    for (const std::wstring& foreign : {userDesktopLink, commonDesktopLink_, commonStartLink_}) {
        SCOPED_TRACE(testing::Message() << L"the user's " << foreign);
        CleanShortcuts();
        DeleteFileW(userDesktopLink.c_str());
        ASSERT_TRUE(Run(L"desktop startMenu").finished);
        ASSERT_TRUE(MakeShortcut(foreign, other));

        ASSERT_TRUE(Run(L"").finished);
        EXPECT_EQ(ReadShortcut(foreign).target, other);
        for (const std::wstring& ours : {commonDesktopLink_, commonStartLink_}) {
            if (ours != foreign) {
                EXPECT_FALSE(Exists(ours)) << ours.size();
            }
        }
    }
}

// The user's own "Korvid.lnk" to another program at one of our places is neither retargeted nor
// removed, and none of ours is made beside it on the user's desktop.
TEST_F(ShortcutsTest, AnotherProgramsShortcutAtOurPlaceIsLeftAlone)
{
    const std::wstring editor = JoinPath(ShellFolder(CSIDL_SYSTEM), L"notepad.exe");
    const std::wstring userDesktopLink = JoinPath(desktop_, L"Korvid.lnk");
    for (const std::wstring& foreign : {userDesktopLink, commonDesktopLink_, commonStartLink_}) {
        SCOPED_TRACE(testing::Message() << L"the user's " << foreign);
        CleanShortcuts();
        DeleteFileW(userDesktopLink.c_str());
        ASSERT_TRUE(MakeShortcut(foreign, editor));
        const std::string bytes = harness::ReadFileBytes(foreign);
        ASSERT_FALSE(bytes.empty());

        ASSERT_TRUE(Run(L"desktop startMenu").finished);
        EXPECT_EQ(harness::ReadFileBytes(foreign), bytes);
        if (foreign == userDesktopLink) {
            EXPECT_FALSE(Exists(commonDesktopLink_));
        } else {
            EXPECT_FALSE(Exists(userDesktopLink));
        }
        if (foreign != commonStartLink_) {
            ExpectArchiverShortcut(commonStartLink_, folder_->Path());
        }
        EXPECT_FALSE(Exists(PendingShortcutPath(foreign)));

        ASSERT_TRUE(Run(L"").finished);
        EXPECT_EQ(harness::ReadFileBytes(foreign), bytes);
        DeleteFileW(foreign.c_str());
    }
}

// What a run ended in the middle of writing a shortcut leaves (an empty or unreadable shortcut of
// our name, or the pending file) goes with the shortcuts; the user's files of other names stay,
// even where they are broken or look pending.
TEST_F(ShortcutsTest, ShortcutsCutShortByAnEndedRunAreRemoved)
{
    const std::wstring editor = JoinPath(ShellFolder(CSIDL_SYSTEM), L"notepad.exe");
    const std::wstring userDesktopLink = JoinPath(desktop_, L"Korvid.lnk");
    const std::string garbage = "XYZ not a shortcut";
    ASSERT_TRUE(harness::WriteFileBytes(commonDesktopLink_, ""));
    ASSERT_TRUE(harness::WriteFileBytes(PendingShortcutPath(commonDesktopLink_), ""));
    ASSERT_TRUE(harness::WriteFileBytes(userDesktopLink, ""));
    ASSERT_TRUE(MakeShortcut(PendingShortcutPath(userDesktopLink), folder_->File(L"Korvid.exe")));
    ASSERT_TRUE(harness::WriteFileBytes(commonStartLink_, garbage));
    ASSERT_TRUE(harness::WriteFileBytes(PendingShortcutPath(commonStartLink_), garbage));
    for (const std::wstring& group : {userGroup_, commonGroup_}) {
        ASSERT_TRUE(CreateDirectoryW(group.c_str(), nullptr));
        ASSERT_TRUE(harness::WriteFileBytes(JoinPath(group, L"Korvid.lnk.tmp"), ""));
        ASSERT_TRUE(harness::WriteFileBytes(JoinPath(group, L"Korvid Hilfe.lnk"), ""));
        ASSERT_TRUE(harness::WriteFileBytes(JoinPath(group, L"Korvid Hilfe.lnk.tmp"), garbage));
        ASSERT_TRUE(MakeShortcut(JoinPath(group, L"Korvid Archiv.lnk.tmp"), folder_->File(L"Korvid.exe")));
        // The user's.
        ASSERT_TRUE(harness::WriteFileBytes(JoinPath(group, L"Notes.lnk"), garbage));
        ASSERT_TRUE(MakeShortcut(JoinPath(group, L"Editor.lnk.tmp"), editor));
    }

    ASSERT_TRUE(Run(L"").finished);
    for (const std::wstring& link : {commonDesktopLink_, userDesktopLink, commonStartLink_}) {
        EXPECT_FALSE(Exists(link)) << link.size();
        EXPECT_FALSE(Exists(PendingShortcutPath(link))) << link.size();
    }
    for (const std::wstring& group : {userGroup_, commonGroup_}) {
        std::vector<std::wstring> found = FileNames(group);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<std::wstring>{L"Editor.lnk.tmp", L"Notes.lnk"}));
        EXPECT_EQ(harness::ReadFileBytes(JoinPath(group, L"Notes.lnk")), garbage);
    }
}

// A shortcut of ours that a run cut short is written anew where it lies, and the next write
// replaces what an ended run left pending there.
TEST_F(ShortcutsTest, AShortcutCutShortIsWrittenAnewInPlace)
{
    const std::wstring userDesktopLink = JoinPath(desktop_, L"Korvid.lnk");
    ASSERT_TRUE(harness::WriteFileBytes(userDesktopLink, ""));
    ASSERT_TRUE(harness::WriteFileBytes(PendingShortcutPath(userDesktopLink), ""));
    ASSERT_TRUE(harness::WriteFileBytes(commonStartLink_, "XYZ not a shortcut"));
    ASSERT_TRUE(Run(L"desktop startMenu").finished);
    ExpectArchiverShortcut(userDesktopLink, L"");
    ExpectArchiverShortcut(commonStartLink_, folder_->Path());
    EXPECT_FALSE(Exists(commonDesktopLink_));
    EXPECT_FALSE(Exists(PendingShortcutPath(userDesktopLink)));

    ASSERT_TRUE(Run(L"").finished);
    EXPECT_FALSE(Exists(userDesktopLink));
}

TEST_F(ShortcutsTest, UserDesktopShortcutOfAnEarlierVersionIsRefreshedInPlace)
{
    const std::wstring userLink = JoinPath(desktop_, L"Korvid.lnk");
    // An earlier shortcut on the user's desktop, to the archiver of an earlier install elsewhere and
    // with a hot key.
    ASSERT_TRUE(CreateDirectoryW(folder_->File(L"earlier").c_str(), nullptr));
    const std::wstring earlier = folder_->File(L"earlier\\KORVID.EXE");
    ASSERT_TRUE(Run(L"desktop").finished);
    ASSERT_TRUE(MoveFileW(commonDesktopLink_.c_str(), userLink.c_str()));
    ASSERT_TRUE(SetShortcutHotKey(userLink, kHotKey));
    ASSERT_TRUE(SetShortcutTarget(userLink, earlier));
    ASSERT_EQ(ReadShortcut(userLink).target, earlier);

    ASSERT_TRUE(Run(L"desktop").finished);
    ExpectArchiverShortcut(userLink, L"");
    EXPECT_EQ(ReadShortcut(userLink).hotKey, kHotKey);
    EXPECT_FALSE(Exists(commonDesktopLink_));

    ASSERT_TRUE(Run(L"").finished);
    EXPECT_FALSE(Exists(userLink));
}

TEST_F(ShortcutsTest, WindowsXpPutsTheStartMenuShortcutInTheUsersStartMenu)
{
    VersionScenario xp(VersionScenario::WindowsXp);
    ProbeReport report = Run(L"startMenu");
    ASSERT_TRUE(report.finished);
    ASSERT_LT(report.versionWord, 0x600u);
    ExpectArchiverShortcut(userStartLink_, desktop_);
    EXPECT_FALSE(Exists(commonStartLink_));

    ASSERT_TRUE(Run(L"").finished);
    EXPECT_FALSE(Exists(userStartLink_));
}

TEST_F(ShortcutsTest, PortableModeWithIntegrationOffCreatesAndRemovesNothing)
{
    ASSERT_TRUE(folder_->AddFile(L"Korvid.ini", "Global\\Integration=0\r\n"));
    ASSERT_TRUE(Run(L"desktop startMenu programs").finished);
    for (const std::wstring& absent : {commonDesktopLink_, commonStartLink_, userGroup_, commonGroup_})
        EXPECT_FALSE(Exists(absent)) << absent.size();

    ASSERT_TRUE(CreateDirectoryW(userGroup_.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(folder_->File(L"Kbx.txt").c_str(), JoinPath(userGroup_, L"Korvid.lnk").c_str(), FALSE));
    ASSERT_TRUE(Run(L"").finished);
    EXPECT_TRUE(Exists(JoinPath(userGroup_, L"Korvid.lnk")));
}

// A folder the shell cannot name must not turn into a folder "unknown_folder" below the current
// folder (the probe runs in its program folder).
TEST_F(ShortcutsTest, UnfindableProgramsFolderIsLeftAlone)
{
    RedirectedShellFolder programs(L"Programs", L"Q:\\nowhere\\Programs");
    ASSERT_EQ(ShellFolder(CSIDL_PROGRAMS), L"");
    const std::wstring junk = folder_->File(L"unknown_folder\\Korvid");
    ASSERT_EQ(SHCreateDirectoryExW(nullptr, junk.c_str(), nullptr), ERROR_SUCCESS);
    ASSERT_TRUE(folder_->AddFile(L"unknown_folder\\Korvid\\keep.txt"));

    ASSERT_TRUE(Run(L"programs").finished);
    EXPECT_EQ(FileNames(junk), std::vector<std::wstring>{L"keep.txt"});
    ExpectGroup(commonGroup_);

    ASSERT_TRUE(Run(L"").finished);
    EXPECT_TRUE(Exists(JoinPath(junk, L"keep.txt")));
    EXPECT_FALSE(Exists(commonGroup_));
}

TEST_F(ShortcutsTest, UnfindableUserDesktopUsesTheAllUsersDesktop)
{
    RedirectedShellFolder desktop(L"Desktop", L"Q:\\nowhere\\Desktop");
    ASSERT_EQ(ShellFolder(CSIDL_DESKTOPDIRECTORY), L"");
    ASSERT_TRUE(Run(L"desktop startMenu").finished);
    ExpectArchiverShortcut(commonDesktopLink_, L"");
    ExpectArchiverShortcut(commonStartLink_, folder_->Path());
    EXPECT_FALSE(Exists(folder_->File(L"unknown_folder")));
}

// The per-user shortcuts of a user without a desktop folder have no working folder.
TEST_F(ShortcutsTest, UnfindableUserDesktopLeavesTheUsersOwnShortcutsWithoutWorkingFolder)
{
    RedirectedShellFolder desktop(L"Desktop", L"Q:\\nowhere\\Desktop");
    auto noCommonGroup = Scenario(kGroupScenarios[1]);
    ASSERT_TRUE(Run(L"programs").finished);
    ASSERT_TRUE(ReadShortcut(JoinPath(userGroup_, kGroup[0].link)).loaded);
    EXPECT_EQ(ReadShortcut(JoinPath(userGroup_, kGroup[0].link)).workingFolder, L"");
}

TEST_F(ShortcutsTest, UnfindableUserDesktopOnWindowsXpStopsEverything)
{
    VersionScenario xp(VersionScenario::WindowsXp);
    ASSERT_TRUE(Run(L"startMenu programs").finished);
    ASSERT_TRUE(Exists(userStartLink_));
    ASSERT_TRUE(Exists(commonGroup_));
    {
        RedirectedShellFolder desktop(L"Desktop", L"Q:\\nowhere\\Desktop");
        ASSERT_TRUE(Run(L"").finished);
    }
    EXPECT_TRUE(Exists(userStartLink_));
    EXPECT_TRUE(Exists(commonGroup_));
    EXPECT_FALSE(Exists(folder_->File(L"unknown_folder")));
}

}  // namespace
