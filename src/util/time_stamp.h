#pragma once
// Nanoseconds since 1601-01-01 00:00 UTC: the platform's file time times 100.

#include <windows.h>

#include <cstdint>

using TimeStamp = uint64_t;

TimeStamp TimeStampNow();
TimeStamp TimeStampFromFileTime(const FILETIME& fileTime);
