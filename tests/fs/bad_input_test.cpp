#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fs/disk_file.h"
#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/folder_tree.h"
#include "fs/path.h"
#include "fs/text_file.h"
#include "scratch.h"

namespace {

class BadInputTest : public ScratchTest {
protected:
    // Every operation on the path fails and leaves the test folder and the drive root as they were.
    void ExpectEveryOperationFails(const std::wstring& path, bool readStandardInput = false)
    {
        std::vector<std::wstring> rootBefore = ListNamesRaw(L"C:");
        std::vector<std::wstring> scratchBefore = ListNamesRaw(root_);
        const std::wstring shown = path.substr(0, 40);

        EXPECT_EQ(GetAttributes(path), kInvalidAttributes) << shown;
        EXPECT_FALSE(PathExists(path)) << shown;
        EXPECT_FALSE(ClearAttributes(path)) << shown;
        EXPECT_FALSE(DeleteFileEntry(path)) << shown;
        EXPECT_FALSE(RemoveEmptyFolder(path)) << shown;
        EXPECT_NE(CreateFolder(path), CreateFolderResult::Created) << shown;
        EXPECT_FALSE(CreateFolderOk(path)) << shown;
        DeleteFolderTree(path);
        FoundEntry entry;
        EXPECT_FALSE(FindSingle(path, entry)) << shown;
        FolderScan scan;
        scan.SetPattern(path);
        EXPECT_FALSE(scan.Next(entry)) << shown;
        if (!readStandardInput) {
            StringList lines;
            EXPECT_FALSE(ReadTextLines(path, lines)) << shown;
            EXPECT_EQ(lines.Count(), 0u);
        }
        {
            DiskFile file;
            EXPECT_FALSE(file.Open(path, 0)) << shown;
            EXPECT_FALSE(file.Create(path, DiskFile::kCreateWriteOnly)) << shown;
            EXPECT_FALSE(file.IsOpened());
        }
        // The text operations take any input.
        std::wstring text = path;
        FolderOf(text);
        text = path;
        ReplaceNamePart(text, L"x");
        (void)JoinPath(path, L"x");
        (void)HasWildcards(path);
        (void)NamePart(path);

        EXPECT_TRUE(ListNamesRaw(L"C:") == rootBefore) << shown;
        EXPECT_TRUE(ListNamesRaw(root_) == scratchBefore) << shown;
    }
};

TEST_F(BadInputTest, LongestPaths)
{
    // 32,767 characters: the longest a path can be, and with the prefix more than that.
    std::wstring absolute = L"C:\\" + std::wstring(32764, L'a');
    ASSERT_EQ(absolute.size(), 32767u);
    ExpectEveryOperationFails(absolute);
    std::wstring relative(32767, L'b');
    ExpectEveryOperationFails(relative);
    std::wstring nested = root_;
    while (nested.size() < 32767) nested += L"\\" + std::wstring(200, L'c');
    nested.resize(32767);
    ExpectEveryOperationFails(nested);
}

TEST_F(BadInputTest, EmptyPath)
{
    // An empty path reads standard input in ReadTextLines; that is covered with a child process.
    ExpectEveryOperationFails(L"", true);
    std::wstring out = L"unchanged";
    EXPECT_FALSE(ToExtendedLengthPath(L"", out));
}

TEST_F(BadInputTest, SeparatorsOnly)
{
    // Under Wine "/" names the root of the Unix file system; "\" the root of the current drive.
    for (const wchar_t* path : {L"\\", L"/", L"\\\\", L"//", L"\\\\\\", L"\\\\\\\\", L"\\/\\", L"/\\/\\/"}) {
        ExpectEveryOperationFails(path);
    }
}

TEST_F(BadInputTest, RelativePathWithCurrentFolderGone)
{
    // Windows and Wine refuse to delete the current folder, so it goes away by moving its parent.
    ASSERT_TRUE(MakeFolderRaw(At(L"parent")));
    ASSERT_TRUE(MakeFolderRaw(At(L"parent\\current")));
    ASSERT_TRUE(SetCurrentDirectoryW(At(L"parent\\current").c_str()));
    ASSERT_TRUE(MoveFileW(At(L"parent").c_str(), At(L"moved").c_str()));
    ASSERT_FALSE(RawExists(At(L"parent")));

    for (const wchar_t* path : {L"name", L".\\name", L"name.", L"sub\\name", L"*"}) {
        ExpectEveryOperationFails(path);
    }
    EXPECT_TRUE(ListNamesRaw(At(L"moved\\current")).empty());
    EXPECT_EQ(ListNamesRaw(root_), std::vector<std::wstring>{L"moved"});
}

}  // namespace
