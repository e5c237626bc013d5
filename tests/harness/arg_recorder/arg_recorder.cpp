// A stand-in for programs the tool starts or the shell opens (the archiver, the package installer,
// a previous owner's program). Each start appends what it was given to "<own path>.args.txt"
// (UTF-8): the raw command line, each argument after the program name, and the working folder.
// When "<own path>.linger" holds a number, the program then stays that many milliseconds. While
// "<own path>.hold" exists, it stays until that file is removed (ten minutes at the most), so that a
// test decides when it ends.
// When KORVID_RECORD_FOLDER names a folder, the record goes there instead ("<folder>\<own file
// name>.args.txt"), so that a stand-in installed among a product's files leaves nothing beside it.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "util/unique_resource.h"

namespace {

std::wstring OwnPath() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

DWORD LingerMilliseconds(const std::wstring& self) {
    UniqueFileHandle file(
        CreateFileW((self + L".linger").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return 0;
    char buffer[16] = {};
    DWORD read = 0;
    ReadFile(file.get(), buffer, sizeof(buffer) - 1, &read, nullptr);
    return static_cast<DWORD>(strtoul(buffer, nullptr, 10));
}

std::wstring RecordPath(const std::wstring& self) {
    wchar_t folder[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return self;
    const size_t slash = self.find_last_of(L"\\/");
    return std::wstring(folder) + L"\\" + (slash == std::wstring::npos ? self : self.substr(slash + 1));
}

void StayWhileHeld(const std::wstring& self) {
    const std::wstring hold = self + L".hold";
    for (int i = 0; i < 12000 && GetFileAttributesW(hold.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring self = OwnPath();
    std::wstring record = L"cmdline: " + std::wstring(GetCommandLineW()) + L"\r\n";
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; args && i < count; ++i) record += L"arg: " + std::wstring(args[i]) + L"\r\n";
    if (args) LocalFree(args);
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    record += L"cwd: " + std::wstring(folder) + L"\r\nend\r\n";

    const std::string bytes = ToUtf8(record);
    UniqueFileHandle file(CreateFileW((RecordPath(self) + L".args.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, 0, nullptr));
    if (file) {
        DWORD written = 0;
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    if (DWORD linger = LingerMilliseconds(self)) Sleep(linger);
    StayWhileHeld(self);
    return 0;
}
