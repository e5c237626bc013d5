// Starts as the tool does and asks for message texts from an exit handler registered before
// start-up, as code that runs while the process exits may. The texts are written, one per line,
// to the file named on the command line after the switch -msi (which makes the run do nothing).
#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "app/startup.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "util/unique_resource.h"

namespace {

// A plain array: it must still be there when the handler runs.
wchar_t g_outputPath[MAX_PATH];

void WriteExitTexts()
{
    UniqueFileHandle file(CreateFileW(g_outputPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.valid()) return;
    // More requests than the ring has buffers, so that it wraps.
    const unsigned ids[] = {IDS_UNINSTALLKBX, IDS_SETTINGSWARN, IDS_UNINSTALLCOMPLETED, IDS_UNINSTALLKBX,
                            IDS_UNINSTALLKBX, IDS_UNINSTALLKBX, IDS_UNINSTALLKBX, IDS_UNINSTALLKBX,
                            IDS_UNINSTALLKBX, IDS_UNINSTALLCOMPLETED};
    for (unsigned id : ids) {
        const wchar_t* text = GetMessageText(id);
        DWORD written = 0;
        WriteFile(file.get(), text, static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)), &written, nullptr);
        WriteFile(file.get(), L"\n", sizeof(wchar_t), &written, nullptr);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    const wchar_t* path = wcsstr(commandLine, L"-msi ");
    if (path == nullptr) return 2;
    wcsncpy(g_outputPath, path + 5, MAX_PATH - 1);
    // A crash ends the probe at once instead of waiting in a debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::atexit(WriteExitTexts);
    int exitCode = RunProgram(instance);
    // A text asked for during the run puts the message cache in service.
    GetMessageText(IDS_UNINSTALLKBX);
    return exitCode;
}
