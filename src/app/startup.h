#pragma once
// The whole run: start-up, at most one job, clean-up. Returns the exit code.

#include <windows.h>

int RunProgram(HINSTANCE ownModule);
