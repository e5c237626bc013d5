// The run's log file: what reaches the disk, and what never does (a file the run did not make).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "util/run_log.h"

namespace {

// Each test writes through a log of its own and leaves the process's log as it was.
struct ScratchLog {
    ScratchLog() : previous(ReplaceRunLog(nullptr)) {}
    ~ScratchLog() { ReplaceRunLog(std::move(previous)); }
    std::unique_ptr<RunLog> previous;
};

}  // namespace

TEST(RunLog, LinesAreUtf8WithTheTimeAndOneLineEach)
{
    ScratchLog scratch;
    const std::wstring path = harness::FreshFolder(L"runlog-lines") + L"\\run.log";
    ASSERT_TRUE(GetRunLog().Open(path, true));
    EXPECT_TRUE(LogWanted());
    LogLine(L"deleted C:\\Program Files\\Korvid \x03A9mega\\a.txt");
    LogLine(L"two\r\nlines");
    LogFailure(L"registry write HKLM\\Software\\X", ERROR_ACCESS_DENIED);
    ReplaceRunLog(nullptr);  // closes the file

    const std::string text = harness::ReadFileBytes(path);
    // hh:mm:ss.mmm, the process id in brackets between blanks, the text, CR LF: runs that add to
    // one file are told apart by the id.
    const std::string process = " [" + std::to_string(GetCurrentProcessId()) + "] ";
    const std::string expected[] = {
        "deleted C:\\Program Files\\Korvid \xCE\xA9mega\\a.txt\r\n",
        "two  lines\r\n",
        "registry write HKLM\\Software\\X: error 5",
    };
    size_t position = 0;
    for (const std::string& line : expected) {
        ASSERT_LT(position + 12 + process.size(), text.size());
        EXPECT_EQ(':', text[position + 2]);
        EXPECT_EQ('.', text[position + 8]);
        EXPECT_EQ(0u, text.compare(position + 12, process.size(), process)) << text;
        EXPECT_EQ(0u, text.compare(position + 12 + process.size(), line.size(), line)) << text;
        position = text.find("\r\n", position) + 2;
    }
}

// A name the run chose in a folder others can write is never written through when something is
// already there; a path the administrator gave is added to.
TEST(RunLog, ANewFileIsNeverOneThatWasThereWhileAGivenPathIsAddedTo)
{
    ScratchLog scratch;
    const std::wstring folder = harness::FreshFolder(L"runlog-open");
    const std::wstring existing = folder + L"\\planted.log";
    ASSERT_TRUE(harness::WriteFileBytes(existing, "the user's\r\n"));

    EXPECT_FALSE(GetRunLog().Open(existing, true));
    EXPECT_FALSE(LogWanted());
    LogLine(L"nothing");
    EXPECT_EQ("the user's\r\n", harness::ReadFileBytes(existing));

    ASSERT_TRUE(GetRunLog().Open(existing, false));
    LogLine(L"added");
    ReplaceRunLog(nullptr);
    const std::string text = harness::ReadFileBytes(existing);
    EXPECT_EQ(0u, text.find("the user's\r\n"));
    EXPECT_NE(std::string::npos, text.find(" added\r\n"));

    // A folder that does not exist: no log, and nothing fails for it.
    EXPECT_FALSE(GetRunLog().Open(folder + L"\\missing\\run.log", false));
    LogLine(L"skipped");
}
