// Shortcut files written through the shell's link object and read back through it.

#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "fs/path.h"
#include "integration/shortcut_file.h"
#include "shell_test_support.h"
#include "util/com_ptr.h"
#include "util/unique_resource.h"

namespace {

using shelltest::ReadShortcut;
using shelltest::ShortcutProperties;

class ShortcutFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        folder_ = ExecutableSiblingPath(L"shortcut_test");
        CreateDirectoryW(folder_.c_str(), nullptr);
        target_ = JoinPath(folder_, L"Korvid.exe");
        UniqueFileHandle target(CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        link_ = JoinPath(folder_, L"Korvid.lnk");
        DeleteFileW(link_.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(link_.c_str());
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
        link->SetHotkey(MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT));
        ASSERT_TRUE(SUCCEEDED(persist->Save(link_.c_str(), TRUE)));
    }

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
    std::wstring missing = JoinPath(folder_, L"no such folder\\Korvid.lnk");
    EXPECT_FALSE(WriteShortcutFile(target_, missing, L"", L"", L"", L""));
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
