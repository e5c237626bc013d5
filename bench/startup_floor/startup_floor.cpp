// The floor for the start-up time of a run that does no job (the installer's "-msi" probe): a GUI
// program that makes the calls every run of Uninstall.exe makes before it reads its switches, in
// the same order, and nothing else. What the program takes beyond this is its own cost.

#include <windows.h>

#include "util/unique_resource.h"

namespace {

template <typename Function>
Function KernelFunction(const char* name)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    return reinterpret_cast<Function>(reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, name) : nullptr));
}

// The file of this name beside the program.
void SiblingPath(const wchar_t* name, wchar_t (&path)[MAX_PATH])
{
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) length = 0;
    while (length > 0 && path[length - 1] != L'\\') --length;
    for (const wchar_t* letter = name; *letter != L'\0' && length + 1 < MAX_PATH; ++letter) path[length++] = *letter;
    path[length] = L'\0';
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The library search without the current folder, and system libraries from the system folder.
    if (auto setDllDirectory = KernelFunction<BOOL(WINAPI*)(LPCWSTR)>("SetDllDirectoryW")) setDllDirectory(L"");
    if (auto setDefault = KernelFunction<BOOL(WINAPI*)(DWORD)>("SetDefaultDllDirectories")) setDefault(0x00000800);

    // Exceptions in timer callbacks reach the process.
    BOOL suppress = FALSE;
    SetUserObjectInformationW(GetCurrentProcess(), 7, &suppress, sizeof(suppress));

    // The language module and the language file beside the program (the benchmark has neither).
    wchar_t path[MAX_PATH];
    SiblingPath(L"kbxlng.dll", path);
    UniqueModule languageModule(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE));
    SiblingPath(L"uninstall.lng", path);
    UniqueFileHandle languageFile(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (FindResourceW(languageModule ? languageModule.get() : instance, L"RTL", RT_DIALOG) != nullptr)
        SetProcessDefaultLayout(LAYOUT_RTL);

    // The two switch passes: the installer's command line from the environment, then the program's.
    wchar_t installerLine[1024];
    installerLine[0] = L'\0';
    GetEnvironmentVariableW(L"sfxcmd", installerLine, 1024);
    GetCommandLineW();
    return 0;
}
