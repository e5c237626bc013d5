// A failed operation on one entry gives the cause the system gave, so that it can be told.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fs/file_ops.h"
#include "scratch.h"
#include "util/unique_resource.h"

namespace {

class FileErrorsTest : public ScratchTest {};

TEST_F(FileErrorsTest, ADeletionThatFailsGivesTheSystemsError)
{
    ASSERT_TRUE(WriteFileRaw(At(L"held.txt"), "held"));
    ASSERT_TRUE(MakeFolderRaw(At(L"folder")));
    ASSERT_TRUE(WriteFileRaw(At(L"folder\\inside.txt"), "inside"));
    // Held by another open without leave to delete it, as a running program holds its files.
    UniqueFileHandle held(
        CreateFileW(At(L"held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());

    struct Case {
        const char* what;
        FileResult result;
        DWORD error;
    } cases[] = {
        {"a file in use", DeleteFileEntry(At(L"held.txt")), ERROR_SHARING_VIOLATION},
        {"nothing there", DeleteFileEntry(At(L"missing.txt")), ERROR_FILE_NOT_FOUND},
        {"a folder that is not empty", RemoveEmptyFolder(At(L"folder")), ERROR_DIR_NOT_EMPTY},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        EXPECT_EQ(c.error, c.result.error()) << c.what;
    }
    EXPECT_TRUE(RawExists(At(L"held.txt")));
    EXPECT_TRUE(RawExists(At(L"folder\\inside.txt")));

    held.reset();
    const FileResult deleted = DeleteFileEntry(At(L"held.txt"));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), deleted.error());
    EXPECT_FALSE(RawExists(At(L"held.txt")));
}

}  // namespace
