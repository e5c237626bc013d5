// Deleting the listed files and folders in passes, on real files of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fs/held_entries.h"
#include "harness/folder_link.h"
#include "harness/refused_key.h"
#include "harness/restart_deletions.h"
#include "harness/saved_registry_value.h"
#include "harness/tool_install.h"
#include "fs/install_list.h"
#include "uninstall/installed_files.h"
#include "uninstall_test_files.h"
#include "util/unique_resource.h"

namespace {

struct InstallFolder {
    explicit InstallFolder(const std::wstring& name)
    {
        root = harness::FreshFolder(L"unit-" + name);
        folder = root + L"\\Korvid";
        MakeFolder(folder);
        tool = folder + L"\\Uninstall.exe";
    }
    std::wstring Path(const std::wstring& entry) const { return folder + L"\\" + entry; }
    bool Remove(const std::vector<std::wstring>& entries) const
    {
        return RemoveInstalledFiles(entries, folder + L"\\", tool);
    }

    std::wstring root;
    std::wstring folder;
    std::wstring tool;
};

}  // namespace

TEST(InstalledFiles, EmptyListDeletesNothing)
{
    InstallFolder install(L"empty");
    ASSERT_TRUE(MakeFile(install.Path(L"a.txt")));
    EXPECT_FALSE(install.Remove({}));
    EXPECT_TRUE(Exists(install.Path(L"a.txt")));
}

TEST(InstalledFiles, FoldersListedFirstGoOnceEmpty)
{
    InstallFolder install(L"folders");
    for (const wchar_t* folder : {L"a", L"a\\b", L"a\\b\\c", L"a\\b\\c\\d", L"a\\b\\c\\d\\e", L"keep"})
        ASSERT_TRUE(MakeFolder(install.Path(folder)));
    for (const wchar_t* file : {L"a\\1.txt", L"a\\b\\c\\d\\e\\5.txt", L"keep\\listed.txt", L"keep\\unlisted.txt"})
        ASSERT_TRUE(MakeFile(install.Path(file)));

    EXPECT_FALSE(install.Remove({L"a", L"a\\b", L"keep", L"a\\b\\c", L"a\\b\\c\\d", L"a\\b\\c\\d\\e", L"a\\1.txt",
                                 L"a\\b\\c\\d\\e\\5.txt", L"keep\\listed.txt", L"gone.txt", L"a\\gone\\x.txt"}));
    EXPECT_FALSE(Exists(install.Path(L"a")));
    EXPECT_FALSE(Exists(install.Path(L"keep\\listed.txt")));
    // A folder that holds a file not in the list stays, with that file.
    EXPECT_TRUE(Exists(install.Path(L"keep\\unlisted.txt")));
}

TEST(InstalledFiles, ReadOnlyHiddenAndSystemFilesAndFoldersGo)
{
    InstallFolder install(L"attributes");
    ASSERT_TRUE(MakeFolder(install.Path(L"locked")));
    struct Case {
        const wchar_t* entry;
        DWORD attributes;
    } cases[] = {
        {L"readonly.txt", FILE_ATTRIBUTE_READONLY},
        {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
        {L"all.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {L"locked\\inner.txt", FILE_ATTRIBUTE_READONLY},
    };
    std::vector<std::wstring> entries = {L"locked"};
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeFile(install.Path(c.entry)));
        ASSERT_TRUE(SetFileAttributesW(Raw(install.Path(c.entry)).c_str(), c.attributes));
        entries.push_back(c.entry);
    }
    ASSERT_TRUE(SetFileAttributesW(Raw(install.Path(L"locked")).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(install.Remove(entries));
    for (const Case& c : cases) EXPECT_FALSE(Exists(install.Path(c.entry))) << c.entry;
    EXPECT_FALSE(Exists(install.Path(L"locked")));
}

TEST(InstalledFiles, PathsLongerThanTheClassicLimit)
{
    InstallFolder install(L"long");
    std::wstring folder = std::wstring(120, L'f');
    std::wstring nested = folder + L"\\" + std::wstring(120, L'g');
    std::wstring file = nested + L"\\" + std::wstring(100, L'h') + L".txt";
    ASSERT_GT(install.Path(file).size(), 300u);
    ASSERT_TRUE(MakeFolder(install.Path(folder)));
    ASSERT_TRUE(MakeFolder(install.Path(nested)));
    ASSERT_TRUE(MakeFile(install.Path(file)));
    EXPECT_FALSE(install.Remove({folder, nested, file}));
    EXPECT_FALSE(Exists(install.Path(folder)));
}

TEST(InstalledFiles, ToolAndListAreLeftForLater)
{
    InstallFolder install(L"own");
    ASSERT_TRUE(MakeFolder(install.Path(L"sub")));
    std::vector<std::wstring> held = {L"Uninstall.exe", L"sub\\UNINSTALL.EXE", L"Uninstall.lst"};
    std::vector<UniqueFileHandle> handles;
    for (const std::wstring& entry : held) {
        ASSERT_TRUE(MakeFile(install.Path(entry)));
        handles.emplace_back(CreateFileW(install.Path(entry).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(handles.back().valid());
    }
    EXPECT_FALSE(install.Remove(held));
    for (const std::wstring& entry : held) {
        EXPECT_TRUE(Exists(install.Path(entry))) << entry;
        EXPECT_FALSE(Exists(install.Path(entry + L".0.tmp"))) << entry;
    }
}

// A file that cannot be deleted is parked beside itself under the first free number; with every
// number taken, the last one is named, so that the rename fails and an earlier parked file stays.
TEST(InstalledFiles, ParkingNameIsTheFirstFreeNumber)
{
    InstallFolder install(L"parking");
    struct Case {
        const wchar_t* name;
        int taken;  // names 0 to taken-1 exist
        const wchar_t* expected;
    } cases[] = {
        {L"A.dll", 0, L"A.dll.0.tmp"},
        {L"B.dll", 5, L"B.dll.5.tmp"},
        {L"C.dll", 1000, L"C.dll.999.tmp"},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < c.taken; ++n)
            ASSERT_TRUE(MakeFile(install.Path(c.name + (L"." + std::to_wstring(n)) + L".tmp")));
        EXPECT_EQ(install.Path(c.expected), ParkingName(install.Path(c.name))) << c.name;
    }
}

// A listed folder that is a link leads out of the install folder: nothing is deleted through it,
// whether the list names the link or what lies below it.
TEST(InstalledFiles, NothingIsDeletedThroughALinkedFolder)
{
    InstallFolder install(L"linked");
    const std::wstring elsewhere = install.root + L"\\elsewhere";
    ASSERT_TRUE(MakeFolder(elsewhere));
    ASSERT_TRUE(MakeFolder(elsewhere + L"\\inner"));
    ASSERT_TRUE(MakeFile(elsewhere + L"\\a.txt"));
    ASSERT_TRUE(MakeFile(elsewhere + L"\\inner\\b.txt"));
    ASSERT_TRUE(MakeFolder(install.Path(L"sub")));
    ASSERT_TRUE(harness::MakeFolderLink(install.Path(L"sub\\data"), elsewhere));
    struct Unlink {
        std::wstring link;
        ~Unlink() { harness::RemoveFolderLink(link); }
    } unlink{install.Path(L"sub\\data")};
    ASSERT_TRUE(MakeFile(install.Path(L"sub\\own.txt")));

    EXPECT_FALSE(install.Remove({L"sub\\data\\inner\\b.txt", L"sub\\data\\inner", L"sub\\data\\a.txt",
                                 L"SUB\\DATA\\A.TXT", L"sub\\data", L"sub\\own.txt", L"sub"}));

    EXPECT_TRUE(Exists(elsewhere + L"\\a.txt"));
    EXPECT_TRUE(Exists(elsewhere + L"\\inner\\b.txt"));
    EXPECT_FALSE(Exists(install.Path(L"sub\\own.txt")));
}

// A listed folder that is itself a link goes as the link, if at all: the folder it leads to stays,
// even when it is empty.
TEST(InstalledFiles, ListedLinkNeverTakesItsTarget)
{
    InstallFolder install(L"listed-link");
    const std::wstring empty = install.root + L"\\empty";
    ASSERT_TRUE(MakeFolder(empty));
    ASSERT_TRUE(harness::MakeFolderLink(install.Path(L"data"), empty));
    struct Unlink {
        std::wstring link;
        ~Unlink() { harness::RemoveFolderLink(link); }
    } unlink{install.Path(L"data")};

    EXPECT_FALSE(install.Remove({L"data"}));
    EXPECT_TRUE(Exists(empty));
}

TEST(InstalledFiles, PlantedLinesNeverReachOutside)
{
    InstallFolder install(L"planted");
    const std::wstring outside = install.root + L"\\outside.txt";
    ASSERT_TRUE(MakeFile(outside));
    ASSERT_TRUE(MakeFolder(install.root + L"\\empty"));
    ASSERT_TRUE(MakeFile(install.Path(L"listed.txt")));
    std::string list = "..\\outside.txt\r\n../outside.txt\r\n..\\empty\r\n";
    std::string absolute(outside.begin(), outside.end());
    list += absolute + "\r\n" + absolute.substr(2) + "\r\n" + "C:" + absolute.substr(2) + "\r\n";
    list += "\\\\?\\" + absolute + "\r\n" + "\\\\.\\" + absolute + "\r\n";
    list += "listed.txt:stream\r\nlisted.txt\r\n";
    EXPECT_FALSE(install.Remove(ParseInstallList(list)));
    EXPECT_TRUE(Exists(outside));
    EXPECT_TRUE(Exists(install.root + L"\\empty"));
    EXPECT_FALSE(Exists(install.Path(L"listed.txt")));
}

TEST(InstalledFiles, PieceOfALongLineNamesNothing)
{
    InstallFolder install(L"longline");
    // Read in pieces of 259 bytes, the line would first name this file.
    const std::string piece = "sub\\" + std::string(255, 'p');
    const std::wstring pieceFile = install.Path(std::wstring(piece.begin(), piece.end()));
    ASSERT_TRUE(MakeFolder(install.Path(L"sub")));
    ASSERT_TRUE(MakeFile(pieceFile));
    ASSERT_TRUE(MakeFile(install.Path(L"tail.txt")));
    EXPECT_FALSE(install.Remove(ParseInstallList(piece + "tail.txt\r\n")));
    EXPECT_TRUE(Exists(pieceFile));
    EXPECT_TRUE(Exists(install.Path(L"tail.txt")));
    // The shell's tree deletion of the next run cannot reach a path this long.
    DeleteFileW(Raw(pieceFile).c_str());
}

namespace {

const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// A file held open without delete sharing, as by a running program.
UniqueFileHandle Hold(const std::wstring& path)
{
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

}  // namespace

// A file in use is handed to the restart (here under its own name: a file held without delete
// sharing cannot be renamed either); that counts as a restart to come, and the file is not named
// as left.
TEST(InstalledFiles, FileInUseIsHandedToTheRestart)
{
    SavedRegistryValue pending(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations");
    InstallFolder install(L"inuse");
    ASSERT_TRUE(MakeFile(install.Path(L"A.dll")));
    UniqueFileHandle held = Hold(install.Path(L"A.dll"));
    ASSERT_TRUE(held.valid());

    std::vector<std::wstring> left = {L"stale"};
    EXPECT_TRUE(RemoveInstalledFiles({L"A.dll"}, install.folder + L"\\", install.tool, &left));
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(harness::IsPendingDeletion(install.Path(L"A.dll")));
}

// When the system refuses the deletion at restart (without rights to its list of such deletions,
// as for a run without administrative rights; or for a file on a network share), nothing waits for
// a restart: the file takes its listed name again and is named as left.
TEST(InstalledFiles, RefusedRestartDeletionLeavesTheFileUnderItsName)
{
    SavedRegistryValue pending(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations");
    InstallFolder install(L"refused-restart");
    ASSERT_TRUE(MakeFolder(install.Path(L"sub")));
    for (const wchar_t* file : {L"A.dll", L"sub\\B.dll", L"free.txt"}) ASSERT_TRUE(MakeFile(install.Path(file)));
    UniqueFileHandle heldA = Hold(install.Path(L"A.dll"));
    UniqueFileHandle heldB = Hold(install.Path(L"sub\\B.dll"));
    ASSERT_TRUE(heldA.valid() && heldB.valid());
    const std::vector<std::wstring> before = harness::PendingDeletions();

    std::vector<std::wstring> left;
    {
        harness::RefusedKey refused(HKEY_LOCAL_MACHINE, kSessionManagerKey);
        ASSERT_TRUE(refused.refused());
        EXPECT_FALSE(RemoveInstalledFiles({L"A.dll", L"sub\\B.dll", L"sub", L"free.txt"}, install.folder + L"\\",
                                          install.tool, &left));
    }
    EXPECT_EQ((std::vector<std::wstring>{install.Path(L"A.dll"), install.Path(L"sub\\B.dll")}), left);
    EXPECT_TRUE(Exists(install.Path(L"A.dll")));
    EXPECT_TRUE(Exists(install.Path(L"sub\\B.dll")));
    EXPECT_FALSE(Exists(install.Path(L"A.dll.0.tmp")));
    EXPECT_FALSE(Exists(install.Path(L"sub\\B.dll.0.tmp")));
    EXPECT_FALSE(Exists(install.Path(L"free.txt")));
    EXPECT_EQ(before, harness::PendingDeletions());
}

// A list of entries that are all refused gives nothing to delete; the run keeps list and tool then.
TEST(InstalledFiles, RefusedEntriesAreNoneToRemove)
{
    InstallFolder install(L"refused-entries");
    const std::wstring outside = install.root + L"\\outside.txt";
    const std::vector<std::wstring> refused = {L"..\\outside.txt", outside, L"\\outside.txt", L"C:outside.txt",
                                               L"sub\\..\\..\\outside.txt"};
    EXPECT_TRUE(EntriesToRemove(refused, install.folder + L"\\").empty());
    std::vector<std::wstring> mixed = refused;
    mixed.push_back(L"inside.txt");
    EXPECT_EQ(std::vector<std::wstring>{L"inside.txt"}, EntriesToRemove(mixed, install.folder + L"\\"));
}

// What a preview tells of each refused entry: whether it leaves the folder or passes a link.
TEST(InstalledFiles, EachRefusedEntrySaysWhy)
{
    InstallFolder install(L"refusal-reasons");
    const std::wstring elsewhere = install.root + L"\\elsewhere";
    ASSERT_TRUE(MakeFolder(elsewhere));
    ASSERT_TRUE(harness::MakeFolderLink(install.Path(L"data"), elsewhere));
    struct Unlink {
        std::wstring link;
        ~Unlink() { harness::RemoveFolderLink(link); }
    } unlink{install.Path(L"data")};
    const struct {
        const wchar_t* entry;
        EntryRefusal refusal;
    } cases[] = {
        {L"inside.txt", EntryRefusal::None},          {L"data", EntryRefusal::None},
        {L"..\\outside.txt", EntryRefusal::OutsideFolder}, {L"C:\\outside.txt", EntryRefusal::OutsideFolder},
        {L"data\\a.txt", EntryRefusal::ThroughLink},
    };
    std::vector<std::wstring> entries;
    for (const auto& each : cases) entries.push_back(each.entry);
    const std::vector<JudgedEntry> judged = JudgeEntries(entries, install.folder + L"\\");
    ASSERT_EQ(entries.size(), judged.size());
    for (size_t i = 0; i < judged.size(); ++i) {
        EXPECT_EQ(cases[i].entry, judged[i].entry);
        EXPECT_EQ(cases[i].refusal, judged[i].refusal) << i;
    }
}

// A listed folder swapped for a link after the list's entries were checked and before they are
// deleted (possible wherever users can write the install folder): the folder behind the link keeps
// every file and subfolder.
TEST(InstalledFiles, ListedFolderSwappedForALinkBeforeTheDeletionIsNotFollowed)
{
    InstallFolder install(L"swapped");
    const std::wstring elsewhere = install.root + L"\\elsewhere";
    ASSERT_TRUE(MakeFolder(elsewhere));
    ASSERT_TRUE(MakeFolder(elsewhere + L"\\inner"));
    ASSERT_TRUE(MakeFile(elsewhere + L"\\a.txt", "keep"));
    ASSERT_TRUE(MakeFile(elsewhere + L"\\inner\\b.txt", "keep"));
    for (const wchar_t* folder : {L"data", L"data\\inner"}) ASSERT_TRUE(MakeFolder(install.Path(folder)));
    for (const wchar_t* file : {L"data\\a.txt", L"data\\inner\\b.txt", L"own.txt"})
        ASSERT_TRUE(MakeFile(install.Path(file)));
    struct Swap {
        ~Swap()
        {
            EntriesReadHook() = nullptr;
            harness::RemoveFolderLink(link);
        }
        std::wstring link;
        bool done = false;
    } swap{install.Path(L"data")};
    EntriesReadHook() = [&swap, &elsewhere] { swap.done = harness::ReplaceWithFolderLink(swap.link, elsewhere); };

    install.Remove({L"data\\a.txt", L"data\\inner\\b.txt", L"data\\inner", L"data", L"own.txt"});

    ASSERT_TRUE(swap.done);
    EXPECT_EQ("keep", harness::ReadFileBytes(Raw(elsewhere + L"\\a.txt")));
    EXPECT_EQ("keep", harness::ReadFileBytes(Raw(elsewhere + L"\\inner\\b.txt")));
    EXPECT_FALSE(Exists(install.Path(L"own.txt")));
}

// A file in use that stays through several passes is handed to the restart once.
TEST(InstalledFiles, FileInUseIsInTheRestartListOnce)
{
    SavedRegistryValue pending(HKEY_LOCAL_MACHINE, kSessionManagerKey, L"PendingFileRenameOperations");
    InstallFolder install(L"inuse-once");
    ASSERT_TRUE(MakeFolder(install.Path(L"sub")));
    ASSERT_TRUE(MakeFolder(install.Path(L"sub\\deeper")));
    for (const wchar_t* file : {L"A.dll", L"sub\\deeper\\x.txt"}) ASSERT_TRUE(MakeFile(install.Path(file)));
    UniqueFileHandle held = Hold(install.Path(L"A.dll"));
    ASSERT_TRUE(held.valid());

    // The deletions of the first pass call for another, which meets the held file again.
    EXPECT_TRUE(install.Remove({L"sub", L"A.dll", L"sub\\deeper", L"sub\\deeper\\x.txt"}));
    EXPECT_FALSE(Exists(install.Path(L"sub")));
    size_t times = 0;
    for (const std::wstring& waiting : harness::PendingDeletions())
        if (_wcsicmp(waiting.c_str(), (L"\\??\\" + install.Path(L"A.dll")).c_str()) == 0) ++times;
    EXPECT_EQ(1u, times);
}
