/*
 * Installs a copy of the argument recorder at a chosen path and reads back what each start of it
 * wrote to the ".args.txt" file beside it. InstallRecorder first clears the side files of an
 * earlier use, so runs from a previous test are not counted; RecordedRuns parses the file into
 * runs, and WaitForRecordedRuns polls it until enough runs have ended.
 */
#include "harness/recorded_runs.h"

#include <windows.h>

#include "harness/test_files.h"
#include "util/unique_resource.h"
#include "harness/tool_install.h"

namespace harness {

namespace {

std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix, std::wstring& rest) {
    const std::wstring p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    rest = text.substr(p.size());
    return true;
}

}  // namespace

std::wstring RecorderPath() { return PathFromEnvironment(L"KORVID_RECORDER"); }

bool InstallRecorder(const std::wstring& path, unsigned lingerMilliseconds) {
    DeleteFileW((path + L".args.txt").c_str());
    DeleteFileW((path + L".linger").c_str());
    DeleteFileW((path + L".hold").c_str());
    if (!CopyFileW(RecorderPath().c_str(), path.c_str(), FALSE)) return false;
    // The linger time is written as decimal text into the ".linger" file beside the copy.
    if (lingerMilliseconds != 0) return WriteFileBytes(path + L".linger", std::to_string(lingerMilliseconds));
    return true;
}

std::vector<RecordedRun> RecordedRuns(const std::wstring& recorderPath) {
    const std::wstring text = FromUtf8(ReadFileBytes(recorderPath + L".args.txt"));
    std::vector<RecordedRun> runs;
    RecordedRun current;
    size_t start = 0;
    while (start < text.size()) {
        // Records are CRLF-ended lines: "cmdline:" starts a run, "arg:" and "cwd:" add to it, and
        // a run counts only once its "end" line is complete.
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) break;  // a record still being written
        const std::wstring line = text.substr(start, end - start);
        start = end + 2;
        std::wstring rest;
        if (StartsWith(line, L"cmdline: ", rest)) {
            current = RecordedRun{};
            current.commandLine = rest;
        } else if (StartsWith(line, L"arg: ", rest)) {
            current.arguments.push_back(rest);
        } else if (StartsWith(line, L"cwd: ", rest)) {
            current.workingFolder = rest;
        } else if (line == L"end") {
            runs.push_back(current);
        }
    }
    return runs;
}

bool WaitForRecordedRuns(const std::wstring& recorderPath, size_t count, unsigned timeoutMilliseconds) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        if (RecordedRuns(recorderPath).size() >= count) return true;
        if (GetTickCount64() >= deadline) return false;
        // Polls every 50 ms and parses the whole file each time; the deadline is checked after
        // each read, so even a zero timeout gets one look.
        Sleep(50);
    }
}

}  // namespace harness
