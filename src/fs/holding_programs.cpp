/*
 * Names the programs that hold a file open, asking the Restart Manager, whose library is loaded at
 * run time, and gives them as text such as "name (process 42), a program (process 7)", or empty
 * text when the question cannot be answered. GetRestartManager loads the library and its four
 * functions once for the run. A Session starts one Restart Manager session and ends it when it
 * goes out of scope. ProgramsHoldingFile registers the single path in that session and asks for
 * the list, making room and asking again when told there are more programs than room.
 */
#include "fs/holding_programs.h"

#include <windows.h>
#include <restartmanager.h>

#include <vector>

#include "fs/system_library.h"
#include "util/number_text.h"
#include "util/unique_resource.h"

namespace {

using StartSessionFunction = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using RegisterResourcesFunction = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using GetListFunction = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);
using EndSessionFunction = DWORD(WINAPI*)(DWORD);

// Asked for only when a file is in use, so once or a few times a run.
const int kMostListAttempts = 3;

// Any of the four functions stays null when the library or that export is missing; Usable tells
// whether a session can be had at all.
struct RestartManager {
    UniqueModule module;
    StartSessionFunction startSession = nullptr;
    RegisterResourcesFunction registerResources = nullptr;
    GetListFunction getList = nullptr;
    EndSessionFunction endSession = nullptr;

    bool Usable() const { return startSession && registerResources && getList && endSession; }
};

template <typename Function>
Function FunctionOf(HMODULE module, const char* name)
{
    // The address goes through void* on its way to the function's own type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loaded once and kept: a later question needs it again.
const RestartManager& GetRestartManager()
{
    // The lambda runs on the first call only, and the object is never freed, so the module stays
    // loaded for the whole run.
    static RestartManager* manager = [] {
        RestartManager* loaded = new RestartManager();
        loaded->module.reset(LoadSystemLibrary(L"rstrtmgr.dll"));
        if (HMODULE module = loaded->module.get()) {
            loaded->startSession = FunctionOf<StartSessionFunction>(module, "RmStartSession");
            loaded->registerResources = FunctionOf<RegisterResourcesFunction>(module, "RmRegisterResources");
            loaded->getList = FunctionOf<GetListFunction>(module, "RmGetList");
            loaded->endSession = FunctionOf<EndSessionFunction>(module, "RmEndSession");
        }
        return loaded;
    }();
    return *manager;
}

class Session {
public:
    explicit Session(const RestartManager& manager) : manager_(manager)
    {
        // The buffer takes the session key and its terminator; the key is not used afterwards.
        WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
        started_ = manager_.startSession(&handle_, 0, key) == ERROR_SUCCESS;
    }
    ~Session()
    {
        // A session that failed to start has no handle to end.
        if (started_) manager_.endSession(handle_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Started() const { return started_; }
    DWORD Handle() const { return handle_; }

private:
    const RestartManager& manager_;
    DWORD handle_ = 0;
    bool started_ = false;
};

}  // namespace

std::wstring ProgramsHoldingFile(const std::wstring& path)
{
    const RestartManager& manager = GetRestartManager();
    if (!manager.Usable()) return std::wstring();
    Session session(manager);
    if (!session.Started()) return std::wstring();
    LPCWSTR files[] = {path.c_str()};
    if (manager.registerResources(session.Handle(), 1, files, 0, nullptr, 0, nullptr) != ERROR_SUCCESS)
        return std::wstring();

    std::vector<RM_PROCESS_INFO> programs;
    UINT count = 0;
    // The first call passes no buffer. A reply of ERROR_MORE_DATA grows the buffer to the size
    // needed. If every attempt gets that reply, count is left at 0 by the step below, and the text
    // comes out empty.
    for (int attempt = 0; attempt < kMostListAttempts; ++attempt) {
        UINT needed = 0;
        count = static_cast<UINT>(programs.size());
        DWORD reasons = 0;
        const DWORD result =
            manager.getList(session.Handle(), &needed, &count, programs.empty() ? nullptr : programs.data(), &reasons);
        if (result == ERROR_SUCCESS) break;
        // More programs than room: the list is asked for again with room for all of them.
        if (result != ERROR_MORE_DATA) return std::wstring();
        programs.resize(needed);
        count = 0;
    }

    std::wstring text;
    // Both bounds are checked, so a count larger than the buffer is never read past its end.
    for (UINT i = 0; i < count && i < programs.size(); ++i) {
        if (!text.empty()) text += L", ";
        const RM_PROCESS_INFO& program = programs[i];
        text += program.strAppName[0] != L'\0' ? std::wstring(program.strAppName) : std::wstring(L"a program");
        text += L" (process " + NumberText(static_cast<uint64_t>(program.Process.dwProcessId)) + L")";
    }
    return text;
}
