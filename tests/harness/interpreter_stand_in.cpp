/*
 * Puts a recorder in place of the system's command interpreter for as long as the object lives.
 * The constructor moves the real file aside to a ".saved" name first; the destructor moves it back
 * and deletes the record left beside it.
 */
#include "harness/interpreter_stand_in.h"

#include <windows.h>

#include "harness/recorded_runs.h"

namespace harness {

InterpreterStandIn::InterpreterStandIn()
{
    wchar_t system[MAX_PATH + 1] = {};
    if (GetSystemDirectoryW(system, MAX_PATH + 1) == 0) return;
    interpreter_ = std::wstring(system) + L"\\cmd.exe";
    saved_ = interpreter_ + L".saved";
    movedAside_ = MoveFileExW(interpreter_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    // When the move fails, nothing else is done and the destructor leaves the interpreter alone.
    if (!movedAside_) return;
    native_.SetString(L"native");
    ready_ = InstallRecorder(interpreter_);
}

InterpreterStandIn::~InterpreterStandIn()
{
    if (!movedAside_) return;
    MoveFileExW(saved_.c_str(), interpreter_.c_str(), MOVEFILE_REPLACE_EXISTING);
    DeleteFileW((interpreter_ + L".args.txt").c_str());
}

}  // namespace harness
