/*
 * Entry point: passes its module handle to RunProgram and returns RunProgram's exit code.
 */
#include <windows.h>

#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return RunProgram(instance);
}
