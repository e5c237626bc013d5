#pragma once
// The test side of fake_help_engine: installs the stand-in engine in the system folder and reads
// the calls it recorded.

#include <windows.h>

#include <string>
#include <vector>

#include "fs/path.h"

namespace loc_test {

struct EngineCall {
    UINT command;
    HWND owner;
    std::wstring address;
};

inline std::wstring SystemFolderPath(const std::wstring& name)
{
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    return JoinPath(folder, name);
}

// The stand-in engine installed in the system folder under the name, and its record of calls.
class FakeEngine {
public:
    explicit FakeEngine(const std::wstring& name) : path_(SystemFolderPath(name))
    {
        CopyFileW(ExecutableSiblingPath(L"korvid_test_help.ocx").c_str(), path_.c_str(), FALSE);
    }
    bool Installed() const { return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Only after the viewer has loaded it: the record lives in the loaded module.
    std::vector<EngineCall> Calls() const
    {
        std::vector<EngineCall> calls;
        HMODULE module = GetModuleHandleW(path_.c_str());
        if (!module) return calls;
        auto count = reinterpret_cast<int(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, "FakeHelpCallCount")));
        auto call = reinterpret_cast<BOOL(WINAPI*)(int, UINT*, HWND*, wchar_t*, int)>(
            reinterpret_cast<void*>(GetProcAddress(module, "FakeHelpCall")));
        for (int i = 0; i < count(); ++i) {
            EngineCall c{};
            wchar_t address[1024];
            call(i, &c.command, &c.owner, address, 1024);
            c.address = address;
            calls.push_back(c);
        }
        return calls;
    }
    void Reset() const
    {
        HMODULE module = GetModuleHandleW(path_.c_str());
        if (!module) return;
        reinterpret_cast<void(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, "FakeHelpReset")))();
    }

private:
    std::wstring path_;
};

}  // namespace loc_test
