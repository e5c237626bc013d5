/*
 * Starts programs for the tests and watches them. BuildEnvironment makes a sorted copy of the
 * current environment with the requested changes; StartProcess retries CreateProcessW through
 * RetryWhileRefused while the system briefly refuses a fresh file; RunningProgram owns the process
 * handle, ends a still-running program when destroyed, and times the run from just before the
 * start to the first exit that WaitForExit sees.
 */
#include "harness/process_runner.h"

#include <map>

#include "fs/path.h"
#include "util/text_compare.h"

namespace harness {

namespace {

struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        // Case-blind ordinal order, so a change to "Path" replaces an inherited "PATH" instead of
        // adding a second entry, and the block comes out in the sorted order Windows expects.
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    }
};

// A sorted environment block with the changes applied.
std::vector<wchar_t> BuildEnvironment(const EnvironmentChanges& changes)
{
    std::map<std::wstring, std::wstring, NoCaseLess> variables;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            std::wstring entry = p;
            size_t equals = entry.find(L'=', 1);  // "=C:=C:\..." entries start with '='
            if (equals == std::wstring::npos) continue;
            variables[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& change : changes) {
        if (change.second)
            variables[change.first] = *change.second;
        else
            variables.erase(change.first);
    }
    std::vector<wchar_t> result;
    for (const auto& variable : variables) {
        std::wstring entry = variable.first + L"=" + variable.second;
        result.insert(result.end(), entry.begin(), entry.end());
        result.push_back(0);
    }
    // This extra zero ends the block after the last entry's own terminator.
    result.push_back(0);
    return result;
}

bool IsPassingRefusal(DWORD error)
{
    return error == ERROR_INTERNAL_ERROR || error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

}  // namespace

bool RetryWhileRefused(const std::function<bool()>& start)
{
    // 100 attempts with 50 ms pauses: at most 99 pauses, about five seconds, before giving up.
    const int kAttempts = 100;
    const DWORD kPauseMilliseconds = 50;
    for (int attempt = 1;; ++attempt) {
        if (start()) return true;
        const DWORD error = GetLastError();
        if (!IsPassingRefusal(error) || attempt == kAttempts) {
            // Sets the code again so the caller's GetLastError reports this failure.
            SetLastError(error);
            return false;
        }
        Sleep(kPauseMilliseconds);
    }
}

bool StartProcess(const wchar_t* application, std::wstring commandLine, BOOL inheritHandles, DWORD flags,
                  void* environment, const wchar_t* workingFolder, STARTUPINFOW& startup, PROCESS_INFORMATION& info)
{
    return RetryWhileRefused([&] {
        // The system may write into the command line; every attempt gets it as it was.
        std::wstring text = commandLine;
        return CreateProcessW(application, &text[0], nullptr, nullptr, inheritHandles, flags, environment,
                              workingFolder, &startup, &info) != FALSE;
    });
}

RunningProgram::RunningProgram(const std::wstring& exe, const std::wstring& arguments,
                               const EnvironmentChanges& environment, const std::wstring& workingFolder)
{
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    std::wstring folder = workingFolder;
    if (folder.empty()) {
        folder = exe;
        FolderOf(folder);
    }
    std::vector<wchar_t> block = BuildEnvironment(environment);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // Taken before the start, so time spent retrying counts in ElapsedSeconds.
    startTicks_ = GetTickCount64();
    if (StartProcess(exe.c_str(), commandLine, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(), folder.c_str(),
                     startup, info)) {
        process_.reset(info.hProcess);
        // Only the process handle is kept; the thread handle is not needed.
        UniqueHandle thread(info.hThread);
        processId_ = info.dwProcessId;
    } else {
        // Read right after the failure, before any other call can change it.
        startError_ = GetLastError();
    }
}

RunningProgram::RunningProgram(const CommandLineText& commandLine, const std::wstring& workingFolder)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    startTicks_ = GetTickCount64();
    // No application name and no environment block: the system resolves the first token of the
    // text, and the child inherits this environment unchanged.
    if (StartProcess(nullptr, commandLine.text, FALSE, 0, nullptr,
                     workingFolder.empty() ? nullptr : workingFolder.c_str(), startup, info)) {
        process_.reset(info.hProcess);
        UniqueHandle thread(info.hThread);
        processId_ = info.dwProcessId;
    } else {
        startError_ = GetLastError();
    }
}

RunningProgram::~RunningProgram() { Stop(); }

void RunningProgram::Stop()
{
    // Only a program still running is ended; the wait of up to five seconds lets its exit complete
    // before the handle is used again.
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool RunningProgram::WaitForExit(DWORD timeoutMilliseconds)
{
    if (!process_) return false;
    if (WaitForSingleObject(process_.get(), timeoutMilliseconds) != WAIT_OBJECT_0) return false;
    // The first exit seen fixes the end time; later calls keep it, so ElapsedSeconds stops
    // growing.
    if (endTicks_ == 0) endTicks_ = GetTickCount64();
    return true;
}

DWORD RunningProgram::ExitCode() const
{
    // 0xFFFFFFFF when nothing started; while the program runs the system reports STILL_ACTIVE.
    DWORD code = 0xFFFFFFFF;
    if (process_) GetExitCodeProcess(process_.get(), &code);
    return code;
}

double RunningProgram::ElapsedSeconds() const
{
    // Started at tick 1000 with the exit seen at 3500 gives 2.5.
    ULONGLONG end = endTicks_ != 0 ? endTicks_ : GetTickCount64();
    return static_cast<double>(end - startTicks_) / 1000.0;
}

}  // namespace harness
