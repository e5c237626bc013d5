/*
 * Writes lines of text for whoever started the program. When standard output is a disk file or a
 * pipe, they go there as UTF-8 bytes; otherwise the program attaches to its parent's console and
 * writes text, falling back to bytes. The helpers join the lines with CR LF, convert them to UTF-8
 * and write in a loop until every byte is out.
 */
#include "app/console_text.h"

#include <windows.h>

#include <string>
#include <vector>

#include "util/unique_resource.h"

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    // The first call only asks for the byte count; the explicit length means no terminating zero
    // is counted or written.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    // A failed conversion gives an empty string, which WriteBytes reports as written.
    if (length <= 0) return std::string();
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

bool WriteBytes(HANDLE out, const std::string& bytes)
{
    size_t done = 0;
    // WriteFile may write fewer bytes than asked, so the loop resumes at done; a zero count fails
    // rather than spinning.
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

std::wstring Joined(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\r\n";
    return text;
}

// A redirected standard output: a file or a pipe that a deployment tool or a script reads.
bool IsRedirected(HANDLE out)
{
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(out);
    // A console handle is FILE_TYPE_CHAR, so it takes the attach path below.
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

}  // namespace

bool WriteToStartingConsole(const std::vector<std::wstring>& lines)
{
    const std::wstring text = Joined(lines);
    const HANDLE standardOut = GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsRedirected(standardOut)) return WriteBytes(standardOut, Utf8(text));
    // Already attached (access denied) is as good.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
    UniqueFileHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
    // Stays false when CONOUT$ cannot be opened.
    bool written = false;
    if (console) {
        DWORD count = 0;
        written = WriteConsoleW(console.get(), text.c_str(), static_cast<DWORD>(text.size()), &count, nullptr) != FALSE;
        // A console that takes no text calls (a terminal that is a pipe underneath) takes bytes.
        if (!written) written = WriteBytes(console.get(), Utf8(text));
    }
    FreeConsole();
    return written;
}
