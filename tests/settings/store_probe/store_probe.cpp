// Writes the setting named on the command line (key, value name, text) and returns without saving
// anything itself: whatever reaches the settings file does so at process exit.

#include "settings/registry_access.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) return 2;
    return WriteStringUser(argv[1], argv[2], argv[3]) == ERROR_SUCCESS ? 0 : 1;
}
