#pragma once
// The argument recorder in the place of the system's own command interpreter, for as long as the
// object lives: every script the tool starts is recorded instead of run, as when a run is ended
// just before its script gets going.

#include <string>

#include "harness/saved_registry_value.h"

namespace harness {

class InterpreterStandIn {
public:
    InterpreterStandIn();
    ~InterpreterStandIn();
    InterpreterStandIn(const InterpreterStandIn&) = delete;
    InterpreterStandIn& operator=(const InterpreterStandIn&) = delete;

    // False when the interpreter could not be set aside or the recorder put in its place.
    bool Ready() const { return ready_; }
    // The interpreter's path, where the recorder now stands (for RecordedRuns).
    const std::wstring& Path() const { return interpreter_; }

private:
    std::wstring interpreter_;
    std::wstring saved_;
    bool movedAside_ = false;
    bool ready_ = false;
    // Wine starts its own interpreter whatever file lies in the system folder, unless told.
    SavedRegistryValue native_{HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"cmd.exe"};
};

}  // namespace harness
