#pragma once
// Starts a program in the test prefix with a command line and environment, and waits for it.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/unique_resource.h"

namespace harness {

// Calls start (a start of a program that sets the last error on failure) again for a few seconds
// while the system refuses a program that was copied or written a moment before (errors 1359, 32
// and 5 under load); any other failure is final. On failure GetLastError tells the last refusal.
bool RetryWhileRefused(const std::function<bool()>& start);
// CreateProcessW through RetryWhileRefused.
bool StartProcess(const wchar_t* application, std::wstring commandLine, BOOL inheritHandles, DWORD flags,
                  void* environment, const wchar_t* workingFolder, STARTUPINFOW& startup, PROCESS_INFORMATION& info);

// Each entry sets a variable, or removes it when the value is empty (std::nullopt).
using EnvironmentChanges = std::vector<std::pair<std::wstring, std::optional<std::wstring>>>;

// A whole command line, started as the system starts a command text: no application name, so an
// unquoted path with spaces is resolved as Windows resolves it.
struct CommandLineText {
    std::wstring text;
};

class RunningProgram {
public:
    RunningProgram(const CommandLineText& commandLine, const std::wstring& workingFolder);
    // Runs "<exe>" <arguments>; the working folder defaults to the program's folder.
    RunningProgram(const std::wstring& exe, const std::wstring& arguments,
                   const EnvironmentChanges& environment = {}, const std::wstring& workingFolder = L"");
    ~RunningProgram();  // a program still running is ended

    // Ends the program at once, as a power loss or the task manager would.
    void Stop();

    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return process_.valid(); }
    // Why the program did not start (0 when it did).
    DWORD StartError() const { return startError_; }
    DWORD ProcessId() const { return processId_; }
    // True when the program exited within the time.
    bool WaitForExit(DWORD timeoutMilliseconds);
    DWORD ExitCode() const;
    // Seconds from the start to the exit seen by WaitForExit (or to now while running).
    double ElapsedSeconds() const;

private:
    UniqueHandle process_;
    DWORD processId_ = 0;
    DWORD startError_ = 0;
    ULONGLONG startTicks_ = 0;
    ULONGLONG endTicks_ = 0;
};

}  // namespace harness
