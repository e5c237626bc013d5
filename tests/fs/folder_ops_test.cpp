#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/folder_tree.h"
#include "fs/temp_name.h"
#include "harness/folder_link.h"
#include "scratch.h"

namespace {

class FolderOpsTest : public ScratchTest {};

TEST_F(FolderOpsTest, CreateFolderResults)
{
    EXPECT_EQ(CreateFolder(At(L"new")), CreateFolderResult::Created);
    EXPECT_TRUE(IsFolderAttr(RawAttributes(At(L"new"))));
    EXPECT_EQ(CreateFolder(At(L"new")), CreateFolderResult::Failed);  // exists already
    EXPECT_EQ(CreateFolder(At(L"missing\\child")), CreateFolderResult::ParentMissing);
    EXPECT_FALSE(RawExists(At(L"missing")));
    ASSERT_TRUE(WriteFileRaw(At(L"file"), "x"));
    EXPECT_EQ(CreateFolder(At(L"file")), CreateFolderResult::Failed);
    EXPECT_TRUE(CreateFolderOk(L"relative"));  // against the current folder
    EXPECT_TRUE(IsFolderAttr(RawAttributes(At(L"relative"))));
    EXPECT_FALSE(CreateFolderOk(At(L"relative")));
}

TEST_F(FolderOpsTest, DeleteFolderTreeRemovesReadOnlyContent)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"tree")));
    ASSERT_TRUE(MakeFolderRaw(At(L"tree\\sub")));
    ASSERT_TRUE(WriteFileRaw(At(L"tree\\a.txt"), "a"));
    ASSERT_TRUE(WriteFileRaw(At(L"tree\\sub\\b.txt"), "b"));
    ASSERT_TRUE(SetFileAttributesW(At(L"tree\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(At(L"tree\\sub\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteFileRaw(At(L"beside.txt"), "keep"));

    DeleteFolderTree(At(L"tree"));

    EXPECT_FALSE(RawExists(At(L"tree")));
    EXPECT_EQ(ReadFileRaw(At(L"beside.txt")), "keep");
}

TEST_F(FolderOpsTest, DeleteFolderTreeLeavesFileAlone)
{
    ASSERT_TRUE(WriteFileRaw(At(L"plain"), "keep"));
    DeleteFolderTree(At(L"plain"));
    EXPECT_EQ(ReadFileRaw(At(L"plain")), "keep");
    DeleteFolderTree(At(L"nothing-here"));
    EXPECT_EQ(ListNamesRaw(root_), std::vector<std::wstring>{L"plain"});
}

TEST_F(FolderOpsTest, DeleteFolderTreeRelativeName)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"rel")));
    ASSERT_TRUE(WriteFileRaw(At(L"rel\\f"), "x"));
    DeleteFolderTree(L"rel");
    EXPECT_FALSE(RawExists(At(L"rel")));
}

TEST_F(FolderOpsTest, DeleteFolderTreeNameEndingInDot)
{
    // The shell would reach "data" through the plain form of "data."; both stay.
    ASSERT_TRUE(MakeFolderRaw(At(L"data")));
    ASSERT_TRUE(MakeFolderRaw(At(L"data.")));
    DeleteFolderTree(At(L"data."));
    EXPECT_TRUE(RawExists(At(L"data")));
    EXPECT_TRUE(RawExists(At(L"data.")));
}

TEST_F(FolderOpsTest, DeleteFolderTreeLeavesReparsePointAlone)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"target")));
    ASSERT_TRUE(WriteFileRaw(At(L"target\\kept.txt"), "keep"));
    ASSERT_TRUE(harness::MakeFolderLink(At(L"link"), At(L"target")));
    // The scratch folder's clean-up cannot take a link away; Linux can.
    struct Unlink {
        std::wstring link;
        ~Unlink() { harness::RemoveFolderLink(link); }
    } unlink{At(L"link")};

    DeleteFolderTree(At(L"link"));

    EXPECT_TRUE(IsReparseAttr(GetAttributes(At(L"link"))));
    EXPECT_EQ(ReadFileRaw(At(L"target\\kept.txt")), "keep");
}

// The decision rests on the entry itself: a folder goes with all it holds whatever its
// attributes, a file stays whatever its attributes, and a name that is not there (such as a
// pattern, which the shell would expand) deletes nothing. Links are covered above.
TEST_F(FolderOpsTest, DeleteFolderTreeDecidesOnTheEntryItself)
{
    const DWORD attributes[] = {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_READONLY,
                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED};
    for (size_t i = 0; i < sizeof(attributes) / sizeof(attributes[0]); ++i) {
        const std::wstring folder = At(L"dir" + std::to_wstring(i));
        const std::wstring file = At(L"file" + std::to_wstring(i));
        ASSERT_TRUE(MakeFolderRaw(folder));
        ASSERT_TRUE(WriteFileRaw(folder + L"\\inner.txt", "x"));
        ASSERT_TRUE(WriteFileRaw(file, "keep"));
        ASSERT_TRUE(SetFileAttributesW(folder.c_str(), attributes[i]));
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), attributes[i]));
        const DWORD fileAttributes = RawAttributes(file);

        // A pattern names no entry, though the shell would take it as one.
        DeleteFolderTree(At(L"dir*"));
        DeleteFolderTree(At(L"file?"));
        EXPECT_TRUE(RawExists(folder)) << i;
        EXPECT_EQ(ReadFileRaw(file), "keep") << i;

        EXPECT_TRUE(IsFolderAttr(GetAttributes(folder))) << i;
        EXPECT_FALSE(IsFolderAttr(GetAttributes(file))) << i;
        EXPECT_FALSE(IsReparseAttr(GetAttributes(folder))) << i;
        DeleteFolderTree(file);
        EXPECT_EQ(ReadFileRaw(file), "keep") << i;
        EXPECT_EQ(RawAttributes(file), fileAttributes) << i;
        DeleteFolderTree(folder);
        EXPECT_FALSE(RawExists(folder)) << i;
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_EQ(ListNamesRaw(root_), (std::vector<std::wstring>{L"file0", L"file1", L"file2", L"file3"}));
}

// The start number the same way the name maker takes it: ten-millisecond units of the UTC clock.
uint32_t ClockStart()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME ticks;
    SystemTimeToFileTime(&now, &ticks);
    uint64_t value = (static_cast<uint64_t>(ticks.dwHighDateTime) << 32) | ticks.dwLowDateTime;
    return static_cast<uint32_t>(value / 100000) % 50000;
}

std::wstring Candidate(const std::wstring& base, uint32_t number)
{
    return base + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(number) + L".bat";
}

TEST_F(FolderOpsTest, MakeUniqueTempNameSkipsTakenNames)
{
    // The clock may move on between taking the names and the call; while it has moved by three
    // units at most, the first free name is still S + 3. Otherwise the round is made again.
    for (int round = 0; round < 5; ++round) {
        std::wstring base = At(L"round" + std::to_wstring(round) + L"\\Kbx$Uninstall");
        ASSERT_TRUE(MakeFolderRaw(At(L"round" + std::to_wstring(round))));
        uint32_t start = ClockStart();
        for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(WriteFileRaw(Candidate(base, start + i), ""));
        std::wstring name = base;
        bool made = MakeUniqueTempName(name, L".bat");
        uint32_t after = ClockStart();
        if (after < start || after > start + 3) continue;
        ASSERT_TRUE(made);
        EXPECT_EQ(name, Candidate(base, start + 3));
        EXPECT_FALSE(RawExists(name));
        return;
    }
    FAIL() << "the clock moved on too fast in every round";
}

TEST_F(FolderOpsTest, MakeUniqueTempNameAllTaken)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"t")));
    std::wstring base = At(L"t\\x");
    uint32_t start = ClockStart();
    uint32_t taken = start;
    for (int round = 0; round < 5; ++round) {
        // Every name of the thousand the call may try, with room for the clock to move on meanwhile.
        for (; taken < start + 1100; ++taken) ASSERT_TRUE(WriteFileRaw(Candidate(base, taken), ""));
        std::wstring name = base;
        bool made = MakeUniqueTempName(name, L".bat");
        uint32_t after = ClockStart();
        if (after >= start && after <= start + 100) {
            EXPECT_FALSE(made);
            EXPECT_EQ(name, base);
            return;
        }
        if (after < start) taken = after;  // the start number wrapped around
        start = after;
    }
    FAIL() << "the clock moved on too fast in every round";
}

TEST_F(FolderOpsTest, FolderScanSkipsSelfAndParent)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"scan")));
    ASSERT_TRUE(MakeFolderRaw(At(L"scan\\sub")));
    ASSERT_TRUE(WriteFileRaw(At(L"scan\\f.txt"), std::string(1234, 'x')));
    FolderScan scan;
    scan.SetPattern(At(L"scan\\*"));
    FoundEntry entry;
    std::vector<std::wstring> names;
    while (scan.Next(entry)) {
        names.push_back(entry.name);
        if (entry.name == At(L"scan\\f.txt")) {
            EXPECT_EQ(entry.size, 1234u);
            EXPECT_FALSE(entry.isFolder);
        } else {
            EXPECT_TRUE(entry.isFolder);
        }
        EXPECT_FALSE(entry.isReparsePoint);
    }
    EXPECT_FALSE(entry.error);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{At(L"scan\\f.txt"), At(L"scan\\sub")}));
    EXPECT_FALSE(scan.Next(entry));  // stays at the end
    EXPECT_FALSE(entry.error);

    // A new pattern starts a new search.
    scan.SetPattern(At(L"scan\\*.txt"));
    ASSERT_TRUE(scan.Next(entry));
    EXPECT_EQ(entry.name, At(L"scan\\f.txt"));
}

TEST_F(FolderOpsTest, FolderScanOfEmptyFolder)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"empty")));
    FolderScan scan;
    scan.SetPattern(At(L"empty\\*"));
    FoundEntry entry;
    EXPECT_FALSE(scan.Next(entry));
    EXPECT_FALSE(entry.error);
}

TEST_F(FolderOpsTest, FolderScanErrorFlag)
{
    FolderScan scan;
    FoundEntry entry;
    entry.error = true;
    EXPECT_FALSE(scan.Next(entry));  // no pattern yet
    EXPECT_FALSE(entry.error);

    scan.SetPattern(At(L"missing\\*"));  // nothing found is no error
    EXPECT_FALSE(scan.Next(entry));
    EXPECT_FALSE(entry.error);

    scan.SetPattern(At(L"bad<name>|\\*"));  // an invalid name is
    EXPECT_FALSE(scan.Next(entry));
    EXPECT_TRUE(entry.error);
}

TEST_F(FolderOpsTest, FindSingle)
{
    ASSERT_TRUE(WriteFileRaw(At(L"one.txt"), "12345"));
    FoundEntry entry;
    ASSERT_TRUE(FindSingle(At(L"one.txt"), entry));
    EXPECT_EQ(entry.name, At(L"one.txt"));
    EXPECT_EQ(entry.size, 5u);
    EXPECT_FALSE(entry.error);
    EXPECT_FALSE(FindSingle(At(L"*.txt"), entry));  // wildcards are not a single entry
    EXPECT_FALSE(FindSingle(At(L"none.txt"), entry));
    EXPECT_FALSE(entry.error);
    ASSERT_TRUE(FindSingle(L"one.txt", entry));  // relative: the name as given
    EXPECT_EQ(entry.name, L"one.txt");
}

}  // namespace
