#pragma once
// The passes of a key-tree deletion, open to a caller that decides how the key is found again
// before each pass. DeleteKeyTree (registry_access.h) is the one everybody else uses.

#include <windows.h>

#include <functional>

#include "util/unique_resource.h"

// openTop opens the key without following a registry link (REG_OPTION_OPEN_LINK) and gives false
// when it no longer opens. Each pass deletes the key opened and everything below it; links are
// deleted themselves, never entered. The passes go on while the key still opens and the last
// one could delete it, up to a small bound.
void DeleteKeyTreePasses(const std::function<bool(UniqueHkey&)>& openTop);

// Deletes the open key itself (it needs DELETE access); true when it went.
bool DeleteKeyThroughHandle(HKEY key);
