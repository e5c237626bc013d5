#pragma once
// What a run did, for the administrator who deployed it: a UTF-8 text file with one line per
// event, asked for with -log or -log=PATH. Each line reaches the file as it is written, so that a
// run that was ended leaves what it did up to then. Writing the log never changes what the run
// does: a log that cannot be opened or written is skipped.

#include <memory>
#include <string>

#include "util/unique_resource.h"

class RunLog {
public:
    RunLog() = default;
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // An administrator's file is added to; a name the run chose itself must be new, so that nothing
    // already at that name (or a link placed there) is ever written through.
    bool Open(const std::wstring& path, bool mustBeNew);
    bool IsOpen() const { return file_.valid(); }
    const std::wstring& Path() const { return path_; }
    // One line: the local time of day, the process id in brackets, the text, a line break
    // ("12:01:02.345 [1234] text"). Runs that add to one file are told apart by the id.
    void Write(const std::wstring& text);

private:
    UniqueFileHandle file_;
    std::wstring path_;
    std::wstring processTag_;
};

// The process-wide log, closed until a run opens it.
RunLog& GetRunLog();
// Puts another log in place (a new one when log is null) and hands back the previous one.
std::unique_ptr<RunLog> ReplaceRunLog(std::unique_ptr<RunLog> log);

// Whether lines are wanted: callers that would build a text only for the log ask first.
bool LogWanted();
void LogLine(const std::wstring& text);
// "<what>: error <code> (<the system's text>)", for an operation that failed.
void LogFailure(const std::wstring& what, unsigned long code);
// A value's registry type as its name: REG_SZ, REG_EXPAND_SZ, ... (a number for others).
std::wstring RegistryTypeName(unsigned long type);
