// A stand-in for the system's HTML Help engine. It shows nothing: it records every call, and it
// "opens" a help file only when the file exists and its path survives the ANSI code page, as an
// engine that works with ANSI paths inside would.

#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Call {
    HWND owner;
    std::wstring address;
    UINT command;
};

std::vector<Call> g_calls;

std::wstring FileOf(const std::wstring& address)
{
    size_t separator = address.find(L"::");
    return separator == std::wstring::npos ? address : address.substr(0, separator);
}

bool SurvivesAnsi(const std::wstring& path)
{
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0, nullptr, &lossy);
    return !lossy;
}

}  // namespace

extern "C" __declspec(dllexport) HWND WINAPI HtmlHelpW(HWND owner, LPCWSTR address, UINT command, DWORD_PTR)
{
    g_calls.push_back(Call{owner, address ? address : L"", command});
    std::wstring file = FileOf(g_calls.back().address);
    if (!SurvivesAnsi(file)) return nullptr;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    return GetDesktopWindow();
}

extern "C" __declspec(dllexport) int WINAPI FakeHelpCallCount()
{
    return static_cast<int>(g_calls.size());
}

// Copies the call's address (cut to capacity - 1 characters); false for an index out of range.
extern "C" __declspec(dllexport) BOOL WINAPI FakeHelpCall(int index, UINT* command, HWND* owner, wchar_t* address,
                                                          int capacity)
{
    if (index < 0 || index >= static_cast<int>(g_calls.size()) || capacity <= 0) return FALSE;
    const Call& call = g_calls[static_cast<size_t>(index)];
    *command = call.command;
    *owner = call.owner;
    lstrcpynW(address, call.address.c_str(), capacity);
    return TRUE;
}

extern "C" __declspec(dllexport) void WINAPI FakeHelpReset()
{
    g_calls.clear();
}
