// A program that cannot start on Windows XP x64: it calls a function that system lacks through a
// library loaded at the first call, as Uninstall.exe loads its rarely needed libraries.

#include <windows.h>

#include <shlobj.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    PWSTR desktop = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop))) return 1;
    CoTaskMemFree(desktop);
    return 0;
}
