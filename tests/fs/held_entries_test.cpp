// Deletion through handles: a folder that becomes a link while it is being emptied sends no
// deletion elsewhere, a link in the tree is never deleted through, and what is ours goes whatever
// its attributes, with the folders it emptied.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fs/file_ops.h"
#include "fs/folder_tree.h"
#include "fs/held_entries.h"
#include "harness/folder_link.h"
#include "scratch.h"

namespace {

class HeldEntriesTest : public ScratchTest {
protected:
    void TearDown() override
    {
        EntriesReadHook() = nullptr;
        // Linux removes the links that the scratch folder's clean-up cannot.
        for (const std::wstring& link : links_) harness::RemoveFolderLink(link);
        ScratchTest::TearDown();
    }

    // A folder elsewhere whose names mirror those of the folder to be deleted.
    void MakeElsewhere()
    {
        ASSERT_TRUE(MakeFolderRaw(At(L"elsewhere")));
        ASSERT_TRUE(MakeFolderRaw(At(L"elsewhere\\inner")));
        ASSERT_TRUE(WriteFileRaw(At(L"elsewhere\\a.txt"), "keep"));
        ASSERT_TRUE(WriteFileRaw(At(L"elsewhere\\inner\\b.txt"), "keep"));
    }

    void ExpectElsewhereWhole()
    {
        EXPECT_EQ(ReadFileRaw(At(L"elsewhere\\a.txt")), "keep");
        EXPECT_EQ(ReadFileRaw(At(L"elsewhere\\inner\\b.txt")), "keep");
    }

    std::vector<std::wstring> links_;
};

// The tree holds one subfolder, so that the names of the tree are read first and those of the
// subfolder second. Between reading a folder's names and deleting them, the subfolder is emptied
// and made a link to a folder holding the same names (as its owner can do on Windows, whatever
// else has it open): the folder behind the link keeps every file and subfolder.
TEST_F(HeldEntriesTest, FolderSwappedForALinkWhileBeingEmptiedIsNotFollowed)
{
    struct Case {
        const char* moment;
        int swapAtRead;
    } cases[] = {
        {"after the tree's names were read", 1},
        {"after the subfolder's own names were read, while it is held", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        RemoveTreeRaw(At(L"elsewhere"));
        MakeElsewhere();
        ASSERT_TRUE(MakeFolderRaw(At(L"tree")));
        ASSERT_TRUE(MakeFolderRaw(At(L"tree\\sub")));
        ASSERT_TRUE(MakeFolderRaw(At(L"tree\\sub\\inner")));
        ASSERT_TRUE(WriteFileRaw(At(L"tree\\top.txt"), "x"));
        ASSERT_TRUE(WriteFileRaw(At(L"tree\\sub\\a.txt"), "x"));
        ASSERT_TRUE(WriteFileRaw(At(L"tree\\sub\\inner\\b.txt"), "x"));
        int reads = 0;
        bool swapped = false;
        const std::wstring sub = At(L"tree\\sub");
        const std::wstring elsewhere = At(L"elsewhere");
        EntriesReadHook() = [&] {
            if (++reads == c.swapAtRead) swapped = harness::ReplaceWithFolderLink(sub, elsewhere);
        };
        links_.push_back(sub);

        DeleteFolderTree(At(L"tree"));
        EntriesReadHook() = nullptr;

        ASSERT_TRUE(swapped);
        ExpectElsewhereWhole();
        EXPECT_TRUE(IsFolderAttr(RawAttributes(At(L"elsewhere\\inner"))));
        EXPECT_FALSE(RawExists(At(L"tree\\top.txt")));
        // The link goes as the link where the system can remove one (Wine cannot), and the tree
        // with it.
        const DWORD link = RawAttributes(sub);
        EXPECT_TRUE(link == INVALID_FILE_ATTRIBUTES || (link & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
        harness::RemoveFolderLink(sub);
        RemoveTreeRaw(At(L"tree"));
    }
}

// A link to a file, which Wine shows as the file itself: the file it leads to keeps its content.
TEST_F(HeldEntriesTest, FileLinkInTheTreeIsNeverDeletedThrough)
{
    ASSERT_TRUE(WriteFileRaw(At(L"target.txt"), "keep"));
    ASSERT_TRUE(MakeFolderRaw(At(L"tree")));
    ASSERT_TRUE(WriteFileRaw(At(L"tree\\own.txt"), "x"));
    ASSERT_TRUE(harness::MakeFileLink(At(L"tree\\link.txt"), At(L"target.txt")));
    links_.push_back(At(L"tree\\link.txt"));

    DeleteFolderTree(At(L"tree"));

    EXPECT_EQ(ReadFileRaw(At(L"target.txt")), "keep");
    EXPECT_FALSE(RawExists(At(L"tree\\own.txt")));
}

// Files reached one after another through the folders held for them, as the entries of a list are:
// a link to a file among them, shown by the folder's listing as a plain file, is never deleted
// through, and the files beside it go, a read-only one too.
TEST_F(HeldEntriesTest, FileLinkReachedThroughHeldFoldersIsNeverDeletedThrough)
{
    ASSERT_TRUE(WriteFileRaw(At(L"target.txt"), "keep"));
    ASSERT_TRUE(MakeFolderRaw(At(L"base")));
    ASSERT_TRUE(MakeFolderRaw(At(L"base\\sub")));
    ASSERT_TRUE(WriteFileRaw(At(L"base\\sub\\before.txt"), "x"));
    ASSERT_TRUE(harness::MakeFileLink(At(L"base\\sub\\link.txt"), At(L"target.txt")));
    links_.push_back(At(L"base\\sub\\link.txt"));
    ASSERT_TRUE(WriteFileRaw(At(L"base\\sub\\after.txt"), "x"));
    ASSERT_TRUE(SetFileAttributesW(Extended(At(L"base\\sub\\after.txt")).c_str(), FILE_ATTRIBUTE_READONLY));
    HeldEntry base;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), HoldFolderByPath(At(L"base"), base));

    HeldFolders folders(base);
    for (const wchar_t* entry : {L"sub\\before.txt", L"sub\\link.txt", L"sub\\after.txt"}) {
        HeldBelow held;
        if (folders.HoldBelow(entry, held) == ERROR_SUCCESS) DeleteHeld(held.entry);
    }
    folders.Clear();

    EXPECT_EQ(ReadFileRaw(At(L"target.txt")), "keep");
    EXPECT_FALSE(RawExists(At(L"base\\sub\\before.txt")));
    EXPECT_FALSE(RawExists(At(L"base\\sub\\after.txt")));
}

// Read-only, hidden and system files and folders are ours like any other: they go, and so does
// every folder that they emptied.
TEST_F(HeldEntriesTest, EntriesGoWhateverTheirAttributesWithTheFoldersTheyEmptied)
{
    ASSERT_TRUE(MakeFolderRaw(At(L"tree")));
    ASSERT_TRUE(MakeFolderRaw(At(L"tree\\a")));
    ASSERT_TRUE(MakeFolderRaw(At(L"tree\\a\\b")));
    struct Case {
        const wchar_t* file;
        DWORD attributes;
    } cases[] = {
        {L"tree\\readonly.txt", FILE_ATTRIBUTE_READONLY},
        {L"tree\\a\\hidden.txt", FILE_ATTRIBUTE_HIDDEN},
        {L"tree\\a\\b\\system.txt", FILE_ATTRIBUTE_SYSTEM},
        {L"tree\\a\\b\\all.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileRaw(At(c.file), "x"));
        ASSERT_TRUE(SetFileAttributesW(Extended(At(c.file)).c_str(), c.attributes));
    }
    for (const wchar_t* folder : {L"tree\\a", L"tree\\a\\b"})
        ASSERT_TRUE(SetFileAttributesW(Extended(At(folder)).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    DeleteFolderTree(At(L"tree"));
    EXPECT_FALSE(RawExists(At(L"tree")));
}

// A path below a held folder is walked through handles: a link on the way, or a step out of the
// folder, holds nothing; a real entry is held and deleted by its handle.
TEST_F(HeldEntriesTest, PathBelowAHeldFolderNeverPassesALink)
{
    MakeElsewhere();
    ASSERT_TRUE(MakeFolderRaw(At(L"base")));
    ASSERT_TRUE(MakeFolderRaw(At(L"base\\own")));
    ASSERT_TRUE(WriteFileRaw(At(L"base\\own\\mine.txt"), "x"));
    ASSERT_TRUE(harness::MakeFolderLink(At(L"base\\linked"), At(L"elsewhere")));
    links_.push_back(At(L"base\\linked"));
    HeldEntry base;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), HoldFolderByPath(At(L"base"), base));

    for (const wchar_t* refused : {L"linked\\a.txt", L"linked\\inner\\b.txt", L"own\\..\\..\\elsewhere\\a.txt"}) {
        HeldBelow held;
        EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), HoldBelow(base, refused, held)) << refused;
        EXPECT_FALSE(held.entry.handle.valid()) << refused;
    }
    ExpectElsewhereWhole();

    HeldBelow held;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), HoldBelow(base, L"own\\mine.txt", held));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), DeleteHeld(held.entry));
    EXPECT_FALSE(RawExists(At(L"base\\own\\mine.txt")));
}

}  // namespace
