/*
 * Checks the path helpers of fs/path.h by running each over a table of inputs and comparing with
 * expected results, streaming the input so a failing case is named. The text helpers (name offset,
 * folder, joining, wildcards, absolute and root tests, dot and device names, callable length) work
 * on strings alone. ToExtendedLengthPath also reads the current folder, so those cases derive from
 * ScratchTest, which makes root_ current for each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "fs/path.h"
#include "fs/second_attempt.h"
#include "scratch.h"

namespace {

// One input path with what NameOffset and NamePart should return; the offset counts the characters
// before the name.
struct OffsetCase {
    const wchar_t* path;
    size_t offset;
    const wchar_t* name;
};

TEST(PathText, NameOffsetAndNamePart)
{
    // For the share path the offset is 2 + 6 + 1 + 5 + 1 = 15: both leading backslashes, "server",
    // a backslash, "share" and the last backslash.
    const OffsetCase cases[] = {
        {L"C:\\dir\\file.txt", 7, L"file.txt"},
        {L"C:\\dir\\", 7, L""},  // ends in a separator: offset is the length, no name
        {L"C:/dir/file", 7, L"file"},
        {L"C:file", 2, L"file"},
        {L"c:", 2, L""},
        {L"1:file", 0, L"1:file"},  // not a drive letter
        {L"file", 0, L"file"},
        {L"", 0, L""},
        {L"\\file", 1, L"file"},
        {L"\\\\server\\share\\file", 15, L"file"},
    };
    for (const OffsetCase& c : cases) {
        EXPECT_EQ(NameOffset(c.path), c.offset) << c.path;
        EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    }
}

struct TextCase {
    const wchar_t* input;
    const wchar_t* expected;
};

TEST(PathText, FolderOf)
{
    const TextCase cases[] = {
        {L"C:\\dir\\sub\\file", L"C:\\dir\\sub"},
        {L"C:\\file", L"C:\\"},  // the drive root keeps its backslash
        {L"C:\\", L"C:\\"},
        {L"C:file", L"C:"},      // drive-relative
        {L"\\file", L"\\"},      // only a leading separator
        {L"\\\\server\\share\\file", L"\\\\server\\share"},
        {L"file", L""},
        {L"C:\\dir\\", L"C:\\dir"},  // only the trailing separator goes
        {L"C:/dir/file", L"C:/dir"},
        {L"", L""},
    };
    // FolderOf changes its argument in place, so each case works on a copy of the literal.
    for (const TextCase& c : cases) {
        std::wstring path = c.input;
        FolderOf(path);
        EXPECT_EQ(path, c.expected) << c.input;
    }
}

TEST(PathText, ReplaceNamePart)
{
    std::wstring path = L"C:\\dir\\old.exe";
    ReplaceNamePart(path, L"new.lng");
    EXPECT_EQ(path, L"C:\\dir\\new.lng");
    path = L"C:old";
    ReplaceNamePart(path, L"new");
    EXPECT_EQ(path, L"C:new");
}

TEST(PathText, JoinPath)
{
    struct Case {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* expected;
    };
    // A backslash is added only when the folder is not empty, is not a bare drive and does not end
    // in a backslash; a trailing forward slash does not count, so "C:\\dir/" still gets one.
    const Case cases[] = {
        {L"C:", L"name", L"C:name"},
        {L"", L"name", L"name"},
        {L"C:\\dir\\", L"name", L"C:\\dir\\name"},
        {L"C:\\dir", L"name", L"C:\\dir\\name"},
        {L"C:\\dir/", L"name", L"C:\\dir/\\name"},
        {L"\\\\server\\share", L"name", L"\\\\server\\share\\name"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder;
}

TEST(PathText, EnsureTrailingBackslash)
{
    const TextCase cases[] = {
        {L"", L""},
        {L"C:\\dir", L"C:\\dir\\"},
        {L"C:\\dir\\", L"C:\\dir\\"},
        {L"C:\\dir/", L"C:\\dir/\\"},  // a forward slash does not count
    };
    for (const TextCase& c : cases) {
        std::wstring path = c.input;
        EnsureTrailingBackslash(path);
        EXPECT_EQ(path, c.expected) << c.input;
    }
}

TEST(PathText, HasWildcards)
{
    // The question mark of the "\\?\" prefix is skipped, but a wildcard after the prefix still
    // counts.
    EXPECT_FALSE(HasWildcards(L"\\\\?\\C:\\dir\\file"));  // the prefix's own question mark
    EXPECT_TRUE(HasWildcards(L"\\\\?\\C:\\dir\\*"));
    EXPECT_TRUE(HasWildcards(L"C:\\dir\\*.txt"));
    EXPECT_TRUE(HasWildcards(L"file?.txt"));
    EXPECT_FALSE(HasWildcards(L"C:\\dir\\file.txt"));
    EXPECT_FALSE(HasWildcards(L""));
}

TEST(PathText, IsAbsolutePath)
{
    // Absolute means a drive letter followed by either slash, or two leading backslashes; two
    // forward slashes, a drive-relative path and a bare drive are not.
    EXPECT_TRUE(IsAbsolutePath(L"C:\\x"));
    EXPECT_TRUE(IsAbsolutePath(L"c:/x"));
    EXPECT_TRUE(IsAbsolutePath(L"\\\\server\\share"));
    EXPECT_FALSE(IsAbsolutePath(L"//server/share"));
    EXPECT_FALSE(IsAbsolutePath(L"C:x"));
    EXPECT_FALSE(IsAbsolutePath(L"\\x"));
    EXPECT_FALSE(IsAbsolutePath(L"C:"));
}

TEST(PathText, IsVolumeRoot)
{
    // Bare drives, shares, "\\\\server", lone separators, the empty string and "\\\\.\\" device
    // paths all count as roots; a path with any component past its root does not.
    const wchar_t* roots[] = {L"C:\\", L"C:", L"c:/", L"C:\\\\", L"\\\\server\\share", L"\\\\server\\share\\",
                              L"\\\\server", L"\\\\", L"\\", L"", L"\\\\?\\C:\\", L"\\\\?\\UNC\\server\\share",
                              L"\\\\.\\C:", L"\\\\.\\PhysicalDrive0"};
    for (const wchar_t* root : roots) EXPECT_TRUE(IsVolumeRoot(root)) << root;
    const wchar_t* inner[] = {L"C:\\dir", L"c:/dir/", L"\\\\server\\share\\dir", L"\\\\?\\C:\\dir",
                              L"\\\\?\\UNC\\server\\share\\dir"};
    for (const wchar_t* path : inner) EXPECT_FALSE(IsVolumeRoot(path)) << path;
}

TEST(PathText, PlainFormNamesAnother)
{
    // Each of these has a component ending in a dot or a space. "." and "..", "*.", the extended
    // form and a leading space are cases the plain form names exactly.
    const wchar_t* altered[] = {L"C:\\dir\\name.", L"C:\\dir\\name ", L"C:\\dir.\\name", L"name.", L"C:\\dir\\name.\\",
                                L"C:\\dir\\..."};
    for (const wchar_t* path : altered) EXPECT_TRUE(PlainFormNamesAnother(path)) << path;
    const wchar_t* exact[] = {L"C:\\dir\\name", L"C:\\dir\\.", L"C:\\dir\\..", L"..\\name", L".\\name",
                              L"C:\\dir\\*.", L"\\\\?\\C:\\dir\\name.", L"", L"C:\\dir\\ name"};
    for (const wchar_t* path : exact) EXPECT_FALSE(PlainFormNamesAnother(path)) << path;
}

TEST(PathText, PlainFormNamesDevice)
{
    // Device names are judged on the last component only, up to its first dot, with trailing
    // spaces or a colon ignored and letter case not mattering; the superscript digit counts like
    // 1-9, while com0, com10 and lpt do not.
    const wchar_t* devices[] = {L"C:\\dir\\nul.txt", L"nul", L"C:\\dir\\CON", L"aux.log", L"C:/dir/com1",
                                L"lpt1.dat", L"NUL.tar.gz", L"C:\\dir\\nul .txt", L"prn.", L"Lpt9",
                                L"conin$", L"CONOUT$.x", L"com\u00B9", L"C:nul.txt", L"nul:", L"nul  ",
                                L"\\\\server\\share\\con.txt"};
    for (const wchar_t* path : devices) EXPECT_TRUE(PlainFormNamesDevice(path)) << path;
    const wchar_t* files[] = {L"C:\\dir\\nulx.txt", L"a.nul", L"com0", L"com10", L"lpt", L"C:\\nul\\file",
                              L"\\\\?\\C:\\dir\\nul.txt", L"\\\\.\\nul", L"", L"C:\\dir\\", L" nul",
                              L"C:\\dir\\.nul", L"connect.txt"};
    for (const wchar_t* path : files) EXPECT_FALSE(PlainFormNamesDevice(path)) << path;
}

TEST(PathText, CallablePathLengths)
{
    // An extended-length path is passed on with its prefix replaced, so it may take the whole limit;
    // a plain one gets the system's prefix added.
    const std::wstring extended = L"\\\\?\\C:\\";
    // The extended form may reach kLongestPath exactly; one character more fails.
    EXPECT_TRUE(IsCallablePath(extended + std::wstring(kLongestPath - extended.size(), L'a')));
    EXPECT_FALSE(IsCallablePath(extended + std::wstring(kLongestPath - extended.size() + 1, L'a')));
    const std::wstring plain = L"C:\\";
    // A plain path gets the four characters of "\\?\" added, so it may be at most kLongestPath - 4
    // long.
    EXPECT_TRUE(IsCallablePath(plain + std::wstring(kLongestPath - 4 - plain.size(), L'a')));
    EXPECT_FALSE(IsCallablePath(plain + std::wstring(kLongestPath - 3 - plain.size(), L'a')));
}

class ExtendedLengthTest : public ScratchTest {};

TEST_F(ExtendedLengthTest, Forms)
{
    struct Case {
        const wchar_t* path;
        std::wstring expected;
    };
    // Relative paths are joined to root_, the current folder, without resolving ".."; a rooted
    // path takes the drive of the current folder and keeps its own separator.
    const Case cases[] = {
        {L"C:\\dir\\file", L"\\\\?\\C:\\dir\\file"},
        {L"c:/dir/file", L"\\\\?\\c:/dir/file"},  // no normalisation
        {L"\\\\server\\share\\file", L"\\\\?\\UNC\\server\\share\\file"},
        {L".\\file", L"\\\\?\\" + root_ + L"\\file"},
        {L"./file", L"\\\\?\\" + root_ + L"\\file"},
        {L"file", L"\\\\?\\" + root_ + L"\\file"},
        {L"sub\\file", L"\\\\?\\" + root_ + L"\\sub\\file"},
        {L"..\\file", L"\\\\?\\" + root_ + L"\\..\\file"},
        {L"\\file", L"\\\\?\\C:\\file"},
        {L"/file", L"\\\\?\\C:/file"},
    };
    for (const Case& c : cases) {
        std::wstring out;
        EXPECT_TRUE(ToExtendedLengthPath(c.path, out)) << c.path;
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST_F(ExtendedLengthTest, LongestForm)
{
    std::wstring out;
    // "C:\\" plus kLongestPath - 7 letters is kLongestPath - 4 long, and the prefix brings it to
    // kLongestPath.
    EXPECT_TRUE(ToExtendedLengthPath(L"C:\\" + std::wstring(kLongestPath - 7, L'a'), out));
    EXPECT_EQ(out.size(), kLongestPath);
    // root_ plus a backslash plus the name plus the four-character prefix comes to exactly
    // kLongestPath.
    EXPECT_TRUE(ToExtendedLengthPath(std::wstring(kLongestPath - root_.size() - 5, L'a'), out));
    EXPECT_EQ(out.size(), kLongestPath);
}

TEST_F(ExtendedLengthTest, FromDriveRoot)
{
    // From the drive root, the join must not double the backslash that the root already ends in;
    // TearDown restores the saved current folder.
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    std::wstring out;
    EXPECT_TRUE(ToExtendedLengthPath(L"file", out));
    EXPECT_EQ(out, L"\\\\?\\C:\\file");
}

TEST_F(ExtendedLengthTest, NoForm)
{
    // Empty; two backslashes only; already extended or a device; drive-relative, which would be
    // joined to the wrong folder.
    // Longer than the system takes: the system would cut it short to another path.
    const std::wstring tooLong = L"C:\\" + std::wstring(kLongestPath - 6, L'a');
    // tooLong comes to kLongestPath + 1 with the prefix, and the last relative path is one letter
    // longer than the longest one accepted in LongestForm.
    const std::wstring paths[] = {L"", L"\\\\", L"\\\\?\\C:\\file", L"\\\\.\\C:", L"C:file", L"d:", tooLong,
                                  std::wstring(kLongestPath - root_.size() - 4, L'a')};
    for (const std::wstring& path : paths) {
        // The preset text shows that a refused path leaves out untouched.
        std::wstring out = L"unchanged";
        EXPECT_FALSE(ToExtendedLengthPath(path, out)) << path.size();
        EXPECT_EQ(out, L"unchanged") << path.size();
    }
}

}  // namespace
