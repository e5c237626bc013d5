// A log path on the installer's command line comes from the user's environment, while the run may
// be elevated: a pipe named there is never opened, so no server of the user's can meet the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/process_runner.h"
#include "harness/tool_install.h"
#include "util/unique_resource.h"

namespace {

TEST(InstallerLogPath, APipeNamedOnTheInstallersCommandLineIsNeverOpened)
{
    const harness::ToolInstall install(L"installer-log-pipe");
    ASSERT_FALSE(install.tool.empty());
    // A name that passes for a new log file in every other respect.
    const std::wstring pipe = L"\\\\.\\pipe\\korvid-installer-log.log";
    // Without waiting, a server can be asked at any time whether a client came: "listening" means
    // none ever did (one that came and went leaves "no data").
    UniqueFileHandle server(CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                             4096, 0, nullptr));
    ASSERT_TRUE(server.valid()) << GetLastError();
    EXPECT_FALSE(ConnectNamedPipe(server.get(), nullptr));
    ASSERT_EQ(static_cast<DWORD>(ERROR_PIPE_LISTENING), GetLastError());

    harness::EnvironmentChanges environment = install.Environment();
    environment[0] = {L"sfxcmd", L"-s \"-log=" + pipe + L"\""};
    harness::RunningProgram program(install.tool, L"-msi", environment);
    ASSERT_TRUE(program.Started()) << program.StartError();
    ASSERT_TRUE(program.WaitForExit(60000));
    EXPECT_EQ(0u, program.ExitCode());

    EXPECT_FALSE(ConnectNamedPipe(server.get(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PIPE_LISTENING), GetLastError());
}

}  // namespace
