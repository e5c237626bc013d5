#include <windows.h>

#include <cstdlib>

#include "app/startup.h"

// The runtime's own handler for an unhandled exception prints the exception's demangled type on a
// console this GUI program does not have; its demangler alone is a tenth of the program. Nothing
// here throws across the program's logic, so ending at once says all there is to say.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return RunProgram(instance);
}
