/*
 * Keeps one process-wide RunLog in a static slot and writes timestamped, process-tagged UTF-8
 * lines to its file. The free functions reach the log through that slot: LogWanted checks it
 * without creating anything, GetRunLog creates a closed log on demand, and ReplaceRunLog swaps in
 * another. A failed write closes the file, so every later line is dropped.
 */
#include "util/run_log.h"

#include <windows.h>

#include "util/number_text.h"
#include "util/time_stamp.h"

namespace {

std::unique_ptr<RunLog>& LogSlot()
{
    static std::unique_ptr<RunLog> log;
    return log;
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    // Two passes: the first asks only for the byte count and the second fills a string of that
    // size; a failed conversion gives an empty string, so nothing is written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

}  // namespace

bool RunLog::Open(const std::wstring& path, bool mustBeNew)
{
    // Closes any log held before, so a failed open leaves the log closed rather than still writing
    // to the old file.
    file_.reset();
    // Other programs may read the log while the run goes on (an administrator's tail).
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              mustBeNew ? CREATE_NEW : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    file_.reset(file);
    path_ = path;
    // For example, process 1234 gives " [1234] ".
    processTag_ = L" [" + NumberText(GetCurrentProcessId()) + L"] ";
    return true;
}

void RunLog::Write(const std::wstring& text)
{
    if (!file_) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::wstring line;
    line.reserve(text.size() + 16 + processTag_.size());
    AppendTimeOfDay(line, now);
    line += L'.';
    AppendPaddedNumber(line, now.wMilliseconds, 3);
    line += processTag_;
    // One event, one line, whatever the text holds.
    for (wchar_t c : text) line += (c == L'\r' || c == L'\n') ? L' ' : c;
    line += L"\r\n";
    const std::string bytes = ToUtf8(line);
    DWORD written = 0;
    if (!WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) file_.reset();
}

RunLog& GetRunLog()
{
    std::unique_ptr<RunLog>& log = LogSlot();
    if (!log) log.reset(new RunLog());
    return *log;
}

std::unique_ptr<RunLog> ReplaceRunLog(std::unique_ptr<RunLog> log)
{
    // After a replace the slot never holds null, so GetRunLog and LogWanted see a closed log
    // instead.
    if (!log) log.reset(new RunLog());
    LogSlot().swap(log);
    return log;
}

bool LogWanted()
{
    const std::unique_ptr<RunLog>& log = LogSlot();
    return log && log->IsOpen();
}

void LogLine(const std::wstring& text)
{
    if (LogWanted()) GetRunLog().Write(text);
}

void LogFailure(const std::wstring& what, unsigned long code)
{
    if (!LogWanted()) return;
    std::wstring text = what + L": error " + NumberText(code);
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // Frees the system-allocated message with LocalFree when the function returns, even when the
    // text is not used.
    UniqueLocalMemory owned(message);
    if (length != 0 && message != nullptr) {
        std::wstring systemText(message, length);
        // For example, "Access is denied." followed by CR LF is cut to "Access is denied", giving
        // "op: error 5 (Access is denied)".
        while (!systemText.empty() && (systemText.back() == L'\n' || systemText.back() == L'\r' ||
                                       systemText.back() == L' ' || systemText.back() == L'.'))
            systemText.pop_back();
        text += L" (" + systemText + L")";
    }
    LogLine(text);
}

std::wstring RegistryTypeName(unsigned long type)
{
    switch (type) {
    case REG_NONE: return L"REG_NONE";
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_QWORD: return L"REG_QWORD";
    default: return L"type " + NumberText(type);
    }
}
