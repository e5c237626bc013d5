/*
 * Checks that the plain-path calls of the fs layer reach exactly the entry named when the path is
 * longer than the classic limit, when a name ends in a dot or space, and when a name looks like a
 * DOS device. Setup and checks go through the Raw helpers or Extended paths, while the call under
 * test gets only the plain path. The long-path test runs create, write, find, scan, read, clear
 * attributes, delete and remove in that order, each step working on what the one before left. The
 * exact-name tests put a neighbour beside the entry and check that it is left as it was.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fs/disk_file.h"
#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/text_file.h"
#include "scratch.h"

namespace {

// The parameter is the length that the file's path must exceed.
class LongPathTest : public ScratchTest, public ::testing::WithParamInterface<size_t> {};

// A chain of folders under the test folder whose file path is longer than the given length, made,
// found, read, stripped of its attributes and removed again through the plain paths alone.
TEST_P(LongPathTest, WholeLifeOfFileAndFolder)
{
    // Each round of the loop below adds 61 characters, a backslash and this segment. With a
    // 40-character root and 260, the folder grows 40, 101, 162, 223, 284; at 284 the test 294 <=
    // 260 fails, and the file path is 293.
    const std::wstring segment(60, L's');
    std::vector<std::wstring> folders;
    std::wstring folder = root_;
    while (folder.size() + 10 <= GetParam()) {
        folder += L"\\" + segment;
        folders.push_back(folder);
        // Each level is made by the call under test, so a failure here shows the length it stopped
        // at.
        ASSERT_EQ(CreateFolder(folder), CreateFolderResult::Created) << folder.size();
    }
    const std::wstring file = folder + L"\\file.txt";
    ASSERT_GT(file.size(), GetParam());
    // A second create on an existing folder reports Failed, not Created.
    EXPECT_EQ(CreateFolder(folder), CreateFolderResult::Failed);  // exists now

    {
        DiskFile out;
        ASSERT_TRUE(out.Create(file, 0));
        ASSERT_TRUE(out.Write("hello\r\n", 7));
        ASSERT_TRUE(out.Close());
    }
    EXPECT_EQ(ReadFileRaw(file), "hello\r\n");

    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(IsFolderAttr(GetAttributes(folder)));
    FoundEntry entry;
    ASSERT_TRUE(FindSingle(file, entry));
    EXPECT_EQ(entry.name, file);
    EXPECT_EQ(entry.size, 7u);
    // The folder holds only the file, so the scan gives exactly one entry and then ends without an
    // error.
    FolderScan scan;
    scan.SetPattern(folder + L"\\*");
    ASSERT_TRUE(scan.Next(entry));
    EXPECT_EQ(entry.name, file);
    EXPECT_FALSE(scan.Next(entry));
    EXPECT_FALSE(entry.error);

    StringList lines;
    ASSERT_TRUE(ReadTextLines(file, lines));
    const wchar_t* line = nullptr;
    ASSERT_TRUE(lines.Next(line));
    EXPECT_STREQ(line, L"hello");

    // The attributes are set through Extended, not through the call under test, so that
    // ClearAttributes has something real to clear.
    ASSERT_TRUE(SetFileAttributesW(Extended(file).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE((GetAttributes(file) & FILE_ATTRIBUTE_READONLY) != 0);
    EXPECT_TRUE(ClearAttributes(file));
    EXPECT_EQ(RawAttributes(file) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    EXPECT_TRUE(ClearAttributes(folder));

    // RemoveEmptyFolder fails while the file is still inside, and the folder stays for the loop
    // below.
    EXPECT_FALSE(RemoveEmptyFolder(folder));  // not empty yet
    EXPECT_TRUE(DeleteFileEntry(file));
    EXPECT_FALSE(RawExists(file));
    EXPECT_FALSE(DeleteFileEntry(file));
    // The deepest folder goes first, because each one is empty only once its child has gone.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) EXPECT_TRUE(RemoveEmptyFolder(*it)) << it->size();
    EXPECT_TRUE(ListNamesRaw(root_).empty());
}

// Both lengths are past 260, and 1000 needs many levels of segments.
INSTANTIATE_TEST_SUITE_P(Lengths, LongPathTest, ::testing::Values(size_t{260}, size_t{1000}));

class ExactNameTest : public ScratchTest {};

// Windows drops a trailing dot or space from the plain form of a name; such names are made and
// removed exactly as named, and a neighbour without the dot or space is never touched.
TEST_F(ExactNameTest, FolderEndingInDotOrSpace)
{
    // Each round makes "dir" again and removes it at the end, so both names start from the same
    // state.
    for (const wchar_t* name : {L"dir.", L"dir "}) {
        ASSERT_TRUE(MakeFolderRaw(At(L"dir")));
        EXPECT_EQ(CreateFolder(At(name)), CreateFolderResult::Created) << name;
        EXPECT_TRUE(IsFolderAttr(RawAttributes(At(name)))) << name;
        EXPECT_EQ(CreateFolder(At(name)), CreateFolderResult::Failed) << name;
        EXPECT_TRUE(RemoveEmptyFolder(At(name))) << name;
        EXPECT_FALSE(RawExists(At(name))) << name;
        EXPECT_TRUE(RawExists(At(L"dir"))) << name;
        ASSERT_TRUE(RemoveDirectoryW(At(L"dir").c_str()));
    }
}

TEST_F(ExactNameTest, FileEndingInDotOrSpace)
{
    for (const wchar_t* name : {L"file.", L"file "}) {
        ASSERT_TRUE(WriteFileRaw(At(L"file"), "neighbour"));
        EXPECT_FALSE(PathExists(At(name))) << name;  // not the neighbour's attributes
        ASSERT_TRUE(WriteFileRaw(At(name), "exact"));
        ASSERT_TRUE(SetFileAttributesW(Extended(At(name)).c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_TRUE(ClearAttributes(At(name))) << name;
        EXPECT_EQ(RawAttributes(At(name)) & FILE_ATTRIBUTE_READONLY, 0u);
        FoundEntry entry;
        ASSERT_TRUE(FindSingle(At(name), entry)) << name;
        EXPECT_EQ(entry.size, 5u);
        StringList lines;
        ASSERT_TRUE(ReadTextLines(At(name), lines));
        const wchar_t* line = nullptr;
        ASSERT_TRUE(lines.Next(line));
        EXPECT_STREQ(line, L"exact");
        EXPECT_TRUE(DeleteFileEntry(At(name))) << name;
        EXPECT_FALSE(RawExists(At(name))) << name;
        EXPECT_EQ(ReadFileRaw(At(L"file")), "neighbour") << name;
        ASSERT_TRUE(DeleteFileW(At(L"file").c_str()));
    }
}

// Files named like DOS devices: the plain form of such a path reaches the device, where reading
// gives nothing and deleting "succeeds" with the file left in place.
TEST_F(ExactNameTest, FilesNamedLikeDevices)
{
    // The device names come with extensions, in mixed case, with a space before the dot and with a
    // trailing dot, and every one must still reach the file.
    const wchar_t* names[] = {L"nul.txt", L"NUL.tar.gz", L"nul .txt", L"con", L"Con.log", L"conout$", L"prn.",
                              L"lpt1.dat", L"com1", L"COM9.x", L"aux.log"};
    for (const wchar_t* name : names) {
        const std::wstring path = At(name);
        ASSERT_TRUE(WriteFileRaw(path, "exact\r\n")) << name;
        ASSERT_TRUE(SetFileAttributesW(Extended(path).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
        FoundEntry entry;
        ASSERT_TRUE(FindSingle(path, entry)) << name;
        EXPECT_EQ(entry.size, 7u) << name;
        // The two results are equal only if the plain path reached the file and not the device.
        EXPECT_EQ(GetAttributes(path), RawAttributes(path)) << name;
        StringList lines;
        ASSERT_TRUE(ReadTextLines(path, lines)) << name;
        const wchar_t* line = nullptr;
        ASSERT_TRUE(lines.Next(line)) << name;
        EXPECT_STREQ(line, L"exact") << name;
        EXPECT_TRUE(ClearAttributes(path)) << name;
        EXPECT_EQ(RawAttributes(path) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u) << name;
        EXPECT_TRUE(DeleteFileEntry(path)) << name;
        EXPECT_FALSE(RawExists(path)) << name;
        EXPECT_FALSE(PathExists(path)) << name;

        {
            // Here the file is made through DiskFile, so creation must also land on the file
            // rather than the device.
            DiskFile file;
            ASSERT_TRUE(file.Create(path, DiskFile::kCreateWriteOnly)) << name;
            ASSERT_TRUE(file.Write("made", 4)) << name;
            ASSERT_TRUE(file.Close()) << name;
        }
        EXPECT_EQ(ReadFileRaw(path), "made") << name;
        EXPECT_TRUE(DeleteFileEntry(path)) << name;
        EXPECT_FALSE(RawExists(path)) << name;
    }
    // A folder with a device name is found and removed as well, and "nul.d" is made as a folder.
    ASSERT_TRUE(MakeFolderRaw(At(L"lpt2")));
    EXPECT_TRUE(IsFolderAttr(GetAttributes(At(L"lpt2"))));
    EXPECT_TRUE(RemoveEmptyFolder(At(L"lpt2")));
    EXPECT_FALSE(RawExists(At(L"lpt2")));
    EXPECT_EQ(CreateFolder(At(L"nul.d")), CreateFolderResult::Created);
    EXPECT_TRUE(IsFolderAttr(RawAttributes(At(L"nul.d"))));
    // Only "nul.d" is left, which shows that each round removed its own file.
    EXPECT_EQ(ListNamesRaw(root_), std::vector<std::wstring>{L"nul.d"});
}

// The relative name resolves against the current folder, the scratch root here, since the entry
// removed is At(L"file.").
TEST_F(ExactNameTest, RelativeNameEndingInDot)
{
    ASSERT_TRUE(WriteFileRaw(At(L"file"), "neighbour"));
    ASSERT_TRUE(WriteFileRaw(At(L"file."), "exact"));
    EXPECT_TRUE(DeleteFileEntry(L"file."));
    EXPECT_FALSE(RawExists(At(L"file.")));
    EXPECT_EQ(ReadFileRaw(At(L"file")), "neighbour");
}

}  // namespace
