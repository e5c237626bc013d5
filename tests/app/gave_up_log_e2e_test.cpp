// The log of a run that waited for another and gave up ends, as every log does, with its exit code:
// an administrator reading the last line sees why nothing was done.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "run_lock_probe.h"
#include "util/unique_resource.h"

TEST(RunLogGaveUp, ExitCodeIsTheLastLine)
{
    struct Job {
        const wchar_t* name;
        const wchar_t* switches;
    } jobs[] = {{L"uninstall", L"-s"}, {L"setup", L"-setup -s"}};
    for (const Job& job : jobs) {
        SCOPED_TRACE(harness::ToUtf8(job.name));
        harness::ToolInstall install(std::wstring(L"log-gave-up-") + job.name);
        const std::wstring log = install.root + L"\\run.log";
        // Another run holds the install folder's lock for longer than a run waits.
        UniqueFileHandle held = run_lock_probe::HoldLockFile(install.folder);
        ASSERT_TRUE(held.valid());
        harness::RunningProgram program(install.tool, std::wstring(job.switches) + L" \"-log=" + log + L"\"",
                                        install.Environment());
        ASSERT_TRUE(program.Started()) << program.StartError();
        ASSERT_TRUE(program.WaitForExit(60000));
        EXPECT_EQ(1618u, program.ExitCode());

        const std::string text = harness::ReadFileBytes(log);
        const std::vector<std::string> lines = harness::TextLines(text);
        ASSERT_GE(lines.size(), 2u) << text;
        EXPECT_NE(std::string::npos, lines.back().find(" exit code 1618")) << text;
        size_t exitLines = 0;
        for (const std::string& line : lines) exitLines += line.find(" exit code ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1u, exitLines) << text;
    }
}
