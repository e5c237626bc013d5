// Shortcut files written through the shell's link object and read back through it.

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <string>

#include "fs/path.h"
#include "harness/test_files.h"
#include "integration/shortcut_file.h"
#include "shell_test_support.h"
#include "util/com_ptr.h"
#include "util/unique_resource.h"

namespace {

using shelltest::Exists;
using shelltest::MakeShortcut;
using shelltest::ReadShortcut;
using shelltest::ShortcutProperties;

// Each test gets a folder beside the test executable that holds an empty target program and no
// shortcut. COM is initialised for the test's thread, because both the code under test and the
// read-back use the shell link object.
class ShortcutFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        folder_ = ExecutableSiblingPath(L"shortcut_test");
        CreateDirectoryW(folder_.c_str(), nullptr);
        target_ = JoinPath(folder_, L"Korvid.exe");
        // CREATE_ALWAYS truncates any earlier file, and the handle closes at the end of SetUp, so
        // the target exists but is not held open during the test.
        UniqueFileHandle target(CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        link_ = JoinPath(folder_, L"Korvid.lnk");
        DeleteFileW(link_.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(link_.c_str());
        // A pending file is removed too, since a failing write may leave one behind.
        DeleteFileW(PendingShortcutPath(link_).c_str());
        DeleteFileW(target_.c_str());
        RemoveDirectoryW(folder_.c_str());
        CoUninitialize();
    }

    std::wstring folder_;
    std::wstring target_;
    std::wstring link_;
};

TEST_F(ShortcutFileTest, NewShortcutCarriesEveryGivenProperty)
{
    // The arguments run target, shortcut file, working folder, description, icon, arguments, as
    // the read-back checks show. The icon index comes back as 0.
    ASSERT_TRUE(WriteShortcutFile(target_, link_, folder_, L"Korvid archiver", target_, L"-open"));
    ShortcutProperties read = ReadShortcut(link_);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(read.target, target_);
    EXPECT_EQ(read.description, L"Korvid archiver");
    EXPECT_EQ(read.workingFolder, folder_);
    EXPECT_EQ(read.arguments, L"-open");
    EXPECT_EQ(read.icon, target_);
    EXPECT_EQ(read.iconIndex, 0);
}

TEST_F(ShortcutFileTest, EmptyTextsLeaveTheirPropertiesUnset)
{
    // Empty texts must come back empty, not as defaults filled in by the link object.
    ASSERT_TRUE(WriteShortcutFile(target_, link_, L"", L"", L"", L""));
    ShortcutProperties read = ReadShortcut(link_);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(read.target, target_);
    EXPECT_EQ(read.description, L"");
    EXPECT_EQ(read.workingFolder, L"");
    EXPECT_EQ(read.arguments, L"");
    EXPECT_EQ(read.icon, L"");
}

TEST_F(ShortcutFileTest, RewritingKeepsTheHotKeyAndUnsetTexts)
{
    ASSERT_TRUE(WriteShortcutFile(target_, link_, folder_, L"Korvid archiver", target_, L"-open"));
    {
        ComPtr<IShellLinkW> link;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                               link.put_void())));
        ComPtr<IPersistFile> persist;
        ASSERT_TRUE(SUCCEEDED(link.As(IID_IPersistFile, persist)));
        ASSERT_TRUE(SUCCEEDED(persist->Load(link_.c_str(), STGM_READWRITE)));
        // The low byte is the virtual key 'K' and the high byte the Ctrl and Alt modifiers.
        link->SetHotkey(MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT));
        ASSERT_TRUE(SUCCEEDED(persist->Save(link_.c_str(), TRUE)));
    }

    // The second write passes only the target. It must keep the hotkey set directly above and the
    // texts of the first write, while the icon is replaced.
    ASSERT_TRUE(WriteShortcutFile(target_, link_, L"", L"", L"", L""));
    ShortcutProperties read = ReadShortcut(link_);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(read.hotKey, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT));
    EXPECT_EQ(read.description, L"Korvid archiver");
    EXPECT_EQ(read.arguments, L"-open");
    EXPECT_EQ(read.workingFolder, folder_);
    EXPECT_EQ(read.icon, L"");  // the icon is always set, here to none
}

TEST_F(ShortcutFileTest, UnwritableLocationReportsFailure)
{
    // The parent folder does not exist, so the write must fail without creating anything at that
    // path.
    std::wstring missing = JoinPath(folder_, L"no such folder\\Korvid.lnk");
    EXPECT_FALSE(WriteShortcutFile(target_, missing, L"", L"", L"", L""));
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A run ended while it wrote a shortcut can leave only the pending file; the next write replaces
// it and leaves none.
TEST_F(ShortcutFileTest, WritingGoesThroughThePendingFileAndLeavesNone)
{
    // The pending file is the shortcut's path plus ".tmp", for example Korvid.lnk.tmp.
    EXPECT_EQ(PendingShortcutPath(link_), link_ + L".tmp");
    // Both an empty leftover and a truncated one must be replaced and then removed.
    for (const char* leftover : {"", "half a li"}) {
        SCOPED_TRACE(testing::Message() << "left by an ended run: " << strlen(leftover) << " bytes");
        ASSERT_TRUE(harness::WriteFileBytes(PendingShortcutPath(link_), leftover));
        ASSERT_TRUE(WriteShortcutFile(target_, link_, L"", L"Korvid archiver", L"", L""));
        EXPECT_FALSE(Exists(PendingShortcutPath(link_)));
        EXPECT_EQ(ReadShortcut(link_).description, L"Korvid archiver");
    }
}

// When the new shortcut cannot take the old one's place, the old one stays as it was.
TEST_F(ShortcutFileTest, AShortcutThatCannotBeReplacedStaysWhole)
{
    ASSERT_TRUE(WriteShortcutFile(target_, link_, L"", L"old", L"", L""));
    const std::string before = harness::ReadFileBytes(link_);
    ASSERT_FALSE(before.empty());
    {
        // Held open with only read sharing, the shortcut cannot be overwritten, deleted or renamed
        // over. The write must fail, and once the handle closes the old bytes must be unchanged
        // with no pending file left.
        UniqueFileHandle held(CreateFileW(link_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                          nullptr));
        ASSERT_TRUE(held.valid());
        EXPECT_FALSE(WriteShortcutFile(target_, link_, L"", L"new", L"", L""));
    }
    EXPECT_EQ(harness::ReadFileBytes(link_), before);
    EXPECT_FALSE(Exists(PendingShortcutPath(link_)));
}

TEST_F(ShortcutFileTest, InspectionTellsMissingBrokenLinksAndOtherEntries)
{
    const std::wstring other = JoinPath(folder_, L"Other.exe");
    const std::wstring folderLink = JoinPath(folder_, L"Folder.lnk");
    struct Case {
        const char* what;
        std::function<bool()> make;
        ShortcutState state;
        std::wstring target;
    };
    const Case cases[] = {
        {"nothing", [] { return true; }, ShortcutState::Missing, L""},
        {"an empty file", [this] { return harness::WriteFileBytes(link_, ""); }, ShortcutState::Broken, L""},
        {"text", [this] { return harness::WriteFileBytes(link_, "not a shortcut at all\r\n"); },
         ShortcutState::Broken, L""},
        {"a shortcut", [this] { return MakeShortcut(link_, target_); }, ShortcutState::Link, target_},
        {"another program's shortcut", [this, other] { return MakeShortcut(link_, other); }, ShortcutState::Link,
         other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(link_.c_str());
        ASSERT_TRUE(c.make());
        // The target starts as "stale", so an expected empty result proves that the call cleared
        // it.
        std::wstring target = L"stale";
        EXPECT_EQ(InspectShortcut(link_, target), c.state);
        EXPECT_EQ(target, c.target);
    }
    DeleteFileW(link_.c_str());
    // A folder whose name ends in .lnk must be reported as Other, not as a shortcut.
    ASSERT_TRUE(CreateDirectoryW(folderLink.c_str(), nullptr));
    std::wstring target;
    EXPECT_EQ(InspectShortcut(folderLink, target), ShortcutState::Other);
    RemoveDirectoryW(folderLink.c_str());
}

}  // namespace
