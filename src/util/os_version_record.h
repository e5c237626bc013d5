#pragma once
// The version record of the running system as the system itself knows it, whatever the calling
// program's manifest declares.

#include <windows.h>

// On failure the record is zero apart from its size field.
OSVERSIONINFOW ReadOsVersionRecord();
