/*
 * Tests DiskFile against a scratch folder, checking each result with the fixture's raw helpers
 * (ReadFileRaw, RawExists, ListNamesRaw) rather than with DiskFile itself. An object destroyed
 * while still holding a file it created removes that file, whereas a Close first, or a file only
 * opened, leaves it on disk. The create flags decide sharing, write-only access and whether a
 * trailing dot or space in the name is kept. The remaining tests pin the arithmetic of Seek, Tell
 * and FileLength, the -1, false or true results of a closed object, and how open modes share the
 * file with other handles.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fs/disk_file.h"
#include "scratch.h"

namespace {

// Adds nothing to ScratchTest; every path is built with At under the scratch root_, so
// ListNamesRaw(root_) shows all that a test left behind.
class DiskFileTest : public ScratchTest {};

TEST_F(DiskFileTest, DestroyedWhileCreatedLeavesNoFile)
{
    {
        DiskFile file;
        ASSERT_TRUE(file.Create(At(L"unfinished.bat"), DiskFile::kCreateWriteOnly));
        ASSERT_TRUE(file.Write("partial", 7));
        EXPECT_TRUE(RawExists(At(L"unfinished.bat")));
    }
    // Leaving the scope without Close deletes the half-written file; the second block differs only
    // by the Close, and its file survives with the whole text.
    EXPECT_FALSE(RawExists(At(L"unfinished.bat")));
    {
        DiskFile file;
        ASSERT_TRUE(file.Create(At(L"finished.bat"), DiskFile::kCreateWriteOnly));
        ASSERT_TRUE(file.Write("whole", 5));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFileRaw(At(L"finished.bat")), "whole");
}

// Asked to try the plain form of a name ending in a dot, the object made the name without the dot;
// destroyed unclosed, it deletes that file and not the one whose name has the dot.
TEST_F(DiskFileTest, DestroyedWhileCreatedDeletesWhatItMade)
{
    ASSERT_TRUE(WriteFileRaw(At(L"name."), "neighbour"));
    {
        DiskFile file;
        ASSERT_TRUE(file.Create(At(L"name."), DiskFile::kCreateWriteOnly | DiskFile::kCreateShareRead |
                                                  DiskFile::kCreatePlainName));
        ASSERT_TRUE(file.Write("partial", 7));
        // With kCreatePlainName the trailing dot is dropped, so the bytes land in "name" while the
        // existing "name." keeps "neighbour".
        EXPECT_EQ(ReadFileRaw(At(L"name")), "partial");
    }
    EXPECT_FALSE(RawExists(At(L"name")));
    EXPECT_EQ(ReadFileRaw(At(L"name.")), "neighbour");
    {
        DiskFile file;
        ASSERT_TRUE(file.Create(At(L"name."), DiskFile::kCreateWriteOnly));
        ASSERT_TRUE(file.Write("partial", 7));
    }
    // Without the flag the exact "name." is replaced and then deleted on destruction, so the
    // folder ends empty, with neither the neighbour nor the new file left.
    EXPECT_FALSE(RawExists(At(L"name.")));
    EXPECT_EQ(ListNamesRaw(root_), std::vector<std::wstring>{});
}

TEST_F(DiskFileTest, FlushedFileStaysOpenForMoreWrites)
{
    DiskFile file;
    // Flush needs an open file: it fails before Create here and again after Close below.
    EXPECT_FALSE(file.Flush());
    ASSERT_TRUE(file.Create(At(L"flushed"), DiskFile::kCreateShareRead));
    ASSERT_TRUE(file.Write("one", 3));
    EXPECT_TRUE(file.Flush());
    // After Flush, another reader already sees "one" while the object is still open.
    EXPECT_EQ(ReadFileRaw(At(L"flushed")), "one");
    ASSERT_TRUE(file.Write("two", 3));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileRaw(At(L"flushed")), "onetwo");
    EXPECT_FALSE(file.Flush());
}

TEST_F(DiskFileTest, DestroyedWhileOpenedKeepsFile)
{
    ASSERT_TRUE(WriteFileRaw(At(L"existing"), "data"));
    {
        DiskFile file;
        ASSERT_TRUE(file.Open(At(L"existing"), 0));
    }
    EXPECT_EQ(ReadFileRaw(At(L"existing")), "data");
}

TEST_F(DiskFileTest, CreateReplacesAndSharing)
{
    ASSERT_TRUE(WriteFileRaw(At(L"settings.ini"), "old content"));
    DiskFile file;
    ASSERT_TRUE(file.Create(At(L"settings.ini"), DiskFile::kCreateShareRead | 1));
    ASSERT_TRUE(file.Write("new", 3));
    // Create truncated the old content, and kCreateShareRead lets the raw read succeed while the
    // file is open.
    EXPECT_EQ(ReadFileRaw(At(L"settings.ini")), "new");  // others may read meanwhile
    ASSERT_TRUE(file.Close());

    ASSERT_TRUE(file.Create(At(L"script.bat"), DiskFile::kCreateWriteOnly));
    UniqueFileHandle other(CreateFileW(At(L"script.bat").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(other.valid());  // no sharing
    char byte;
    // A read through a write-only handle returns 0, not the -1 that a closed object gives.
    EXPECT_EQ(file.Read(&byte, 1), 0);  // write access only: the read error ends reading
    ASSERT_TRUE(file.Close());
}

TEST_F(DiskFileTest, SeekTellAndLength)
{
    ASSERT_TRUE(WriteFileRaw(At(L"hundred"), std::string(100, 'x')));
    DiskFile file;
    ASSERT_TRUE(file.Open(At(L"hundred"), 0));
    EXPECT_TRUE(file.IsOpened());
    EXPECT_EQ(file.Tell(), 0);
    // Seek from the end counts back from the length: 100 - 16 = 84.
    file.Seek(-16, DiskFile::kEnd);
    EXPECT_EQ(file.Tell(), 84);
    file.Seek(10, DiskFile::kBegin);
    EXPECT_EQ(file.FileLength(), 100);
    EXPECT_EQ(file.Tell(), 10);  // the length query leaves the position
    file.Seek(-4, DiskFile::kCurrent);
    // Relative seeks add to the position: 10 - 4 = 6, then 6 + 5 = 11 below.
    EXPECT_EQ(file.Tell(), 6);
    file.Seek(5, DiskFile::kCurrent);
    EXPECT_EQ(file.Tell(), 11);
    file.Seek(-50, DiskFile::kBegin);  // before the start: refused, the position stays
    EXPECT_EQ(file.Tell(), 11);
    char buffer[200];
    // From position 11 only 100 - 11 = 89 bytes remain, even though 200 were asked for; the next
    // read at the end returns 0.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 89);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
}

TEST_F(DiskFileTest, ClosedObject)
{
    DiskFile file;
    EXPECT_FALSE(file.IsOpened());
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.FileLength(), -1);
    file.Seek(5, DiskFile::kBegin);
    char buffer[4];
    // A closed object reports -1 from Read and DirectRead, fails any non-empty Write, yet accepts
    // a zero-length Write and a Close.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(file.DirectRead(buffer, sizeof buffer), -1);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(file.Write("x", 0));
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(WriteFileRaw(At(L"f"), "abc"));
    ASSERT_TRUE(file.Open(At(L"f"), 0));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(file.Tell(), -1);
    ASSERT_TRUE(file.Open(At(L"f"), 0));  // the object may be used again
    EXPECT_EQ(file.Read(buffer, 3), 3);
}

TEST_F(DiskFileTest, WriteOfNothing)
{
    DiskFile file;
    ASSERT_TRUE(file.Create(At(L"empty"), DiskFile::kCreateWriteOnly));
    EXPECT_TRUE(file.Write(nullptr, 0));
    EXPECT_EQ(file.FileLength(), 0);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileRaw(At(L"empty")), "");
    EXPECT_TRUE(RawExists(At(L"empty")));
}

TEST_F(DiskFileTest, CreateNameEndingInSpace)
{
    ASSERT_TRUE(WriteFileRaw(At(L"name"), "neighbour"));
    DiskFile file;
    // Without kCreatePlainName the trailing space is kept, so a separate "name " is made beside
    // "name".
    ASSERT_TRUE(file.Create(At(L"name "), DiskFile::kCreateWriteOnly));
    ASSERT_TRUE(file.Write("exact", 5));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileRaw(At(L"name ")), "exact");
    EXPECT_EQ(ReadFileRaw(At(L"name")), "neighbour");
    ASSERT_TRUE(file.Open(At(L"name "), 0));
    EXPECT_EQ(file.FileLength(), 5);
    ASSERT_TRUE(file.Close());

    // Asked to try the name as given, the plain form reaches the neighbour.
    ASSERT_TRUE(file.Create(At(L"name "), DiskFile::kCreateWriteOnly | DiskFile::kCreatePlainName));
    ASSERT_TRUE(file.Write("plain", 5));
    ASSERT_TRUE(file.Close());
    // The plain form overwrote the neighbour "name", while "name " kept its earlier text.
    EXPECT_EQ(ReadFileRaw(At(L"name")), "plain");
    EXPECT_EQ(ReadFileRaw(At(L"name ")), "exact");
}

TEST_F(DiskFileTest, OpenFailures)
{
    DiskFile file;
    EXPECT_FALSE(file.Open(At(L"missing"), 0));
    EXPECT_FALSE(file.IsOpened());
    EXPECT_FALSE(file.Create(At(L"missing\\child"), 0));
    EXPECT_FALSE(file.IsOpened());
    // The failed Create in a missing folder does not make that folder.
    EXPECT_FALSE(RawExists(At(L"missing")));

    ASSERT_TRUE(WriteFileRaw(At(L"locked"), "x"));
    // A share mode of 0 denies every other open, so DiskFile's Open fails on this file.
    UniqueFileHandle holder(CreateFileW(At(L"locked").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    EXPECT_FALSE(file.Open(At(L"locked"), 0));
}

TEST_F(DiskFileTest, OpenModes)
{
    ASSERT_TRUE(WriteFileRaw(At(L"f"), "0123456789"));
    DiskFile file;
    ASSERT_TRUE(file.Open(At(L"f"), DiskFile::kOpenAddWrite));
    file.Seek(2, DiskFile::kBegin);
    ASSERT_TRUE(file.Write("ab", 2));
    ASSERT_TRUE(file.Close());
    // kOpenAddWrite writes in place without truncating: bytes 2 and 3 become "ab" and the rest of
    // the file stays.
    EXPECT_EQ(ReadFileRaw(At(L"f")), "01ab456789");

    ASSERT_TRUE(file.Open(At(L"f"), DiskFile::kOpenShareWrite));
    {
        // Others may write while the language file is open for reading with this mode.
        UniqueFileHandle writer(CreateFileW(At(L"f").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(writer.valid());
    }
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Open(At(L"f"), DiskFile::kOpenNoShareRead));
    UniqueFileHandle reader(CreateFileW(At(L"f").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    // kOpenNoShareRead refuses other readers, even one that offers full sharing itself.
    EXPECT_FALSE(reader.valid());
}

}  // namespace
