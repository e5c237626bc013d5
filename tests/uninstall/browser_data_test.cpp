// The archiver's browser data in the temporary folder, deleted on real files of the test prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fs/held_entries.h"
#include "harness/folder_link.h"
#include "harness/tool_install.h"
#include "uninstall/browser_data.h"
#include "uninstall_test_files.h"

namespace {

// The temporary folder of this process for the test's time.
struct TemporaryFolder {
    explicit TemporaryFolder(const std::wstring& folder)
    {
        wchar_t saved[MAX_PATH + 1] = {};
        hadValue = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 1) != 0;
        previous = saved;
        SetEnvironmentVariableW(L"TMP", (folder + L"\\").c_str());
    }
    ~TemporaryFolder() { SetEnvironmentVariableW(L"TMP", hadValue ? previous.c_str() : nullptr); }
    bool hadValue = false;
    std::wstring previous;
};

}  // namespace

// A folder inside the browser data is emptied and made a link to another folder with the same
// names after its names were read (in a temporary folder that every user may write, the user who
// made it can): the folder behind the link keeps every file and subfolder.
TEST(BrowserData, FolderSwappedForALinkWhileDeletedIsNotFollowed)
{
    const std::wstring root = harness::FreshFolder(L"unit-browser-data");
    const std::wstring temp = root + L"\\temp";
    const std::wstring data = temp + L"\\Korvid.exe.WebView2";
    const std::wstring elsewhere = root + L"\\elsewhere";
    for (const std::wstring& folder : {temp, data, data + L"\\EBWebView", data + L"\\EBWebView\\inner", elsewhere,
                                       elsewhere + L"\\inner"})
        ASSERT_TRUE(MakeFolder(folder));
    for (const std::wstring& file : {data + L"\\top.txt", data + L"\\EBWebView\\a.txt", data + L"\\EBWebView\\inner\\b.txt"})
        ASSERT_TRUE(MakeFile(file));
    ASSERT_TRUE(MakeFile(elsewhere + L"\\a.txt", "keep"));
    ASSERT_TRUE(MakeFile(elsewhere + L"\\inner\\b.txt", "keep"));
    TemporaryFolder temporary(temp);
    struct Swap {
        ~Swap()
        {
            EntriesReadHook() = nullptr;
            harness::RemoveFolderLink(link);
        }
        std::wstring link;
        int reads = 0;
        bool done = false;
    } swap{data + L"\\EBWebView"};
    // The browser data's names are read first, then those of its only subfolder.
    EntriesReadHook() = [&swap, &elsewhere] {
        if (++swap.reads == 2) swap.done = harness::ReplaceWithFolderLink(swap.link, elsewhere);
    };

    RemoveBrowserDataFolder();

    ASSERT_TRUE(swap.done);
    EXPECT_EQ("keep", harness::ReadFileBytes(Raw(elsewhere + L"\\a.txt")));
    EXPECT_EQ("keep", harness::ReadFileBytes(Raw(elsewhere + L"\\inner\\b.txt")));
    EXPECT_FALSE(Exists(data + L"\\top.txt"));
}
