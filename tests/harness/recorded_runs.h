#pragma once
// Installs the argument recorder under a program's name and reads back what it was started with.

#include <string>
#include <vector>

namespace harness {

struct RecordedRun {
    std::wstring commandLine;
    std::vector<std::wstring> arguments;  // without the program name
    std::wstring workingFolder;
};

// The built recorder, named by the KORVID_RECORDER environment variable.
std::wstring RecorderPath();
// Copies the recorder to the path (replacing a file there, forgetting earlier runs); with a
// non-zero linger time every start stays that long. True on success.
bool InstallRecorder(const std::wstring& path, unsigned lingerMilliseconds = 0);
// Every start of the recorder at the path so far, oldest first.
std::vector<RecordedRun> RecordedRuns(const std::wstring& recorderPath);
// Waits until at least count starts are recorded (false on timeout).
bool WaitForRecordedRuns(const std::wstring& recorderPath, size_t count, unsigned timeoutMilliseconds);

}  // namespace harness
