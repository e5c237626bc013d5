// The help viewer: topic addresses, the engine from the system folder, and the one retry with the
// short path. The engine here is a stand-in copied into the system folder (fake_help_engine),
// since the prefix has no help file and no HTML engine to show one; the system's own engine is
// checked as far as loading and a silent failure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/path.h"
#include "loc/help_viewer.h"
#include "util/unique_resource.h"
#include "fake_help_engine/fake_engine_client.h"

using namespace loc_test;

namespace {

const UINT kDisplayTopic = 0;
const UINT kDisplayToc = 1;

struct HelpAddressCase {
    const wchar_t* topic;
    const wchar_t* address;
};

class HelpAddressTest : public ::testing::TestWithParam<HelpAddressCase> {};

// The page ends at the last '#': "A#B#C" gives page "A#B.htm" and anchor "#C". A topic without '#'
// gets no anchor, a trailing '#' keeps an empty one, and a leading '#' leaves the page name empty,
// giving ".htm".
TEST_P(HelpAddressTest, SplitsTheTopicAtItsLastHash)
{
    EXPECT_EQ(BuildHelpAddress(L"C:\\K\\korvid.chm", GetParam().topic), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, HelpAddressTest,
    ::testing::Values(HelpAddressCase{L"HELPContextItems", L"C:\\K\\korvid.chm::/html/HELPContextItems.htm"},
                      HelpAddressCase{L"A#B", L"C:\\K\\korvid.chm::/html/A.htm#B"},
                      HelpAddressCase{L"A#B#C", L"C:\\K\\korvid.chm::/html/A#B.htm#C"},
                      HelpAddressCase{L"A#", L"C:\\K\\korvid.chm::/html/A.htm#"},
                      HelpAddressCase{L"#B", L"C:\\K\\korvid.chm::/html/.htm#B"}));

void WriteFile(const std::wstring& path)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine_.Installed());
        engine_.Reset();
        folder_ = ExecutableSiblingPath(L"help_test");
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override { engine_.Reset(); }

    HelpViewer ViewerFor(const std::wstring& helpFile)
    {
        return HelpViewer(L"korvid_test_help.ocx", [helpFile] { return helpFile; });
    }

    FakeEngine engine_{L"korvid_test_help.ocx"};
    std::wstring folder_;
};

TEST_F(HelpViewerTest, EmptyTopicOpensTheContentsOwnedByTheDesktop)
{
    std::wstring helpFile = JoinPath(folder_, L"korvid.chm");
    WriteFile(helpFile);
    HelpViewer viewer = ViewerFor(helpFile);
    viewer.ShowTopic(L"");
    std::vector<EngineCall> calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // An empty topic gives a contents call on the bare file path, with no "::" page part.
    EXPECT_EQ(calls[0].command, kDisplayToc);
    EXPECT_EQ(calls[0].address, helpFile);
    EXPECT_EQ(calls[0].owner, GetDesktopWindow());
}

TEST_F(HelpViewerTest, TopicOpensItsPageInsideTheFile)
{
    std::wstring helpFile = JoinPath(folder_, L"korvid.chm");
    WriteFile(helpFile);
    HelpViewer viewer = ViewerFor(helpFile);
    viewer.ShowTopic(L"HELPIntegrationSettings#shell");
    std::vector<EngineCall> calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, kDisplayTopic);
    EXPECT_EQ(calls[0].address, helpFile + L"::/html/HELPIntegrationSettings.htm#shell");
}

TEST_F(HelpViewerTest, PathOutsideTheAnsiCodePageIsRetriedOnceWithItsShortForm)
{
    std::wstring folder = JoinPath(folder_, L"\u5E2E\u52A9\u6587\u4EF6\u5939");
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring helpFile = JoinPath(folder, L"korvid.chm");
    WriteFile(helpFile);
    // Under a UTF-8 code page the first call already succeeds, and there is no retry to observe.
    if (GetACP() == CP_UTF8) GTEST_SKIP() << "the ANSI code page holds every character";

    HelpViewer viewer = ViewerFor(helpFile);
    viewer.ShowTopic(L"HELPContextItems");
    std::vector<EngineCall> calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, helpFile + L"::/html/HELPContextItems.htm");
    // After a successful retry the viewer keeps the short path as its help file path.
    std::wstring shortPath = viewer.HelpFilePath();
    EXPECT_NE(shortPath, helpFile);
    EXPECT_EQ(calls[1].address, shortPath + L"::/html/HELPContextItems.htm");

    // One call only: the viewer no longer tries the long path first.
    engine_.Reset();
    viewer.ShowTopic(L"");
    calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, shortPath);
}

TEST_F(HelpViewerTest, RepresentablePathIsNeverRetried)
{
    // The engine fails because the file is missing; the path itself is plain.
    std::wstring helpFile = JoinPath(folder_, L"missing.chm");
    HelpViewer viewer = ViewerFor(helpFile);
    viewer.ShowTopic(L"HELPContextItems");
    viewer.ShowTopic(L"HELPContextItems");
    std::vector<EngineCall> calls = engine_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // A plain path that fails is tried the same way each time, once per ShowTopic.
    EXPECT_EQ(calls[0].address, calls[1].address);
    EXPECT_EQ(viewer.HelpFilePath(), helpFile);
}

TEST_F(HelpViewerTest, RetryHappensOnlyOncePerViewer)
{
    // Outside the code page and missing: no short path exists, and after the first failure the
    // viewer never tries again.
    std::wstring helpFile = JoinPath(folder_, L"\u5E2E\u52A9.chm");
    if (GetACP() == CP_UTF8) GTEST_SKIP() << "the ANSI code page holds every character";
    HelpViewer viewer = ViewerFor(helpFile);
    viewer.ShowTopic(L"A");
    viewer.ShowTopic(L"A");
    // Two calls in all, one per ShowTopic: the missing file has no short form to retry with, and
    // the long path stays.
    EXPECT_EQ(engine_.Calls().size(), 2u);
    EXPECT_EQ(viewer.HelpFilePath(), helpFile);
}

TEST_F(HelpViewerTest, EngineMissingFromTheSystemFolderIsLookedForAgainLater)
{
    std::wstring name = L"korvid_test_help_late.ocx";
    std::wstring path = SystemFolderPath(name);
    // Makes sure the system folder has no engine under this name before the first ShowTopic.
    DeleteFileW(path.c_str());
    // A copy beside the program must not be used: only the system folder counts.
    CopyFileW(ExecutableSiblingPath(L"korvid_test_help.ocx").c_str(), ExecutableSiblingPath(name).c_str(), FALSE);
    std::wstring helpFile = JoinPath(folder_, L"korvid.chm");
    WriteFile(helpFile);
    HelpViewer viewer(name, [helpFile] { return helpFile; });

    viewer.ShowTopic(L"A");
    // With no engine in the system folder nothing is loaded, and the viewer does not give up for
    // later calls.
    EXPECT_FALSE(viewer.EngineLoaded());

    FakeEngine late(name);
    ASSERT_TRUE(late.Installed());
    viewer.ShowTopic(L"A");
    EXPECT_TRUE(viewer.EngineLoaded());
    // The record lives in the newly loaded system-folder copy, and its single call shows that the
    // first ShowTopic made no call through any engine.
    ASSERT_EQ(late.Calls().size(), 1u);
    EXPECT_EQ(late.Calls()[0].address, helpFile + L"::/html/A.htm");
}

// The default viewer uses the system's hhctrl.ocx and korvid.chm beside the program. That help
// file is absent, so both calls must return without showing anything.
TEST(SystemHelpEngine, LoadsFromTheSystemFolderAndFailsSilentlyWithoutTheHelpFile)
{
    HelpViewer viewer;
    viewer.ShowTopic(L"HELPIntegrationSettings");
    EXPECT_TRUE(viewer.EngineLoaded());
    EXPECT_EQ(viewer.HelpFilePath(), ExecutableSiblingPath(L"korvid.chm"));
    HMODULE engine = GetModuleHandleW(L"hhctrl.ocx");
    ASSERT_NE(engine, nullptr);
    wchar_t loadedFrom[MAX_PATH];
    GetModuleFileNameW(engine, loadedFrom, MAX_PATH);
    // Paths are compared without case, as Windows paths are.
    EXPECT_EQ(lstrcmpiW(loadedFrom, SystemFolderPath(L"hhctrl.ocx").c_str()), 0);
    viewer.ShowTopic(L"");
}

}  // namespace
