// A folder tree deleted whole: a link met at any depth is removed as a link, never followed, so
// that what it leads to keeps everything it holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "fs/file_ops.h"
#include "fs/folder_tree.h"
#include "harness/folder_link.h"
#include "scratch.h"

namespace {

class FolderTreeLinksTest : public ScratchTest {};

// Links the scratch folder's clean-up cannot take away; Linux can. Whatever the deletion left of
// them goes with the object.
struct Links {
    std::vector<std::wstring> paths;
    ~Links()
    {
        for (const std::wstring& link : paths) harness::RemoveFolderLink(link);
    }
};

TEST_F(FolderTreeLinksTest, LinksAtEveryDepthAreNeverFollowed)
{
    // Two folders elsewhere, each with a file and a subfolder of its own, and an empty one.
    ASSERT_TRUE(MakeFolderRaw(At(L"empty")));
    for (const wchar_t* target : {L"elsewhere1", L"elsewhere2"}) {
        ASSERT_TRUE(MakeFolderRaw(At(target)));
        ASSERT_TRUE(MakeFolderRaw(At(target) + L"\\inner"));
        ASSERT_TRUE(WriteFileRaw(At(target) + L"\\kept.txt", "keep"));
        ASSERT_TRUE(WriteFileRaw(At(target) + L"\\inner\\kept.txt", "keep"));
    }
    // The tree: files at each depth, a link right inside it and one two folders down.
    ASSERT_TRUE(MakeFolderRaw(At(L"tree")));
    ASSERT_TRUE(MakeFolderRaw(At(L"tree\\a")));
    ASSERT_TRUE(MakeFolderRaw(At(L"tree\\a\\b")));
    for (const wchar_t* file : {L"tree\\top.txt", L"tree\\a\\mid.txt", L"tree\\a\\b\\deep.txt"})
        ASSERT_TRUE(WriteFileRaw(At(file), "x"));
    Links links;
    for (const auto& link : {std::make_pair(L"tree\\shallow", L"elsewhere1"), std::make_pair(L"tree\\a\\b\\deep", L"elsewhere2"),
                             std::make_pair(L"tree\\a\\toempty", L"empty")}) {
        ASSERT_TRUE(harness::MakeFolderLink(At(link.first), At(link.second))) << "no link " << link.first;
        links.paths.push_back(At(link.first));
    }

    DeleteFolderTree(At(L"tree"));

    for (const wchar_t* target : {L"elsewhere1", L"elsewhere2"}) {
        EXPECT_EQ(ReadFileRaw(At(target) + L"\\kept.txt"), "keep") << target;
        EXPECT_EQ(ReadFileRaw(At(target) + L"\\inner\\kept.txt"), "keep") << target;
    }
    // Removing a link by its name would take an empty folder it leads to, where the system
    // resolves the name (Wine does).
    EXPECT_TRUE(IsFolderAttr(RawAttributes(At(L"empty"))));
    // The tree's own files go at every depth. A link stays only where the system cannot remove one
    // (Wine cannot), and then as the link it was.
    for (const wchar_t* file : {L"tree\\top.txt", L"tree\\a\\mid.txt", L"tree\\a\\b\\deep.txt"})
        EXPECT_FALSE(RawExists(At(file))) << file;
    for (const std::wstring& link : links.paths) {
        const DWORD attributes = RawAttributes(link);
        EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    }
}

// Deep trees are emptied without running out of stack, and read-only folders go too.
TEST_F(FolderTreeLinksTest, DeepTreeAndReadOnlyFoldersGo)
{
    std::wstring path = At(L"deep");
    ASSERT_TRUE(MakeFolderRaw(path));
    for (int i = 0; i < 60; ++i) {
        path += L"\\d";
        ASSERT_TRUE(MakeFolderRaw(path));
        ASSERT_TRUE(WriteFileRaw(path + L"\\f.txt", "x"));
    }
    ASSERT_TRUE(SetFileAttributesW(Extended(At(L"deep\\d\\d")).c_str(), FILE_ATTRIBUTE_READONLY));
    DeleteFolderTree(At(L"deep"));
    EXPECT_FALSE(RawExists(At(L"deep")));
}

}  // namespace
