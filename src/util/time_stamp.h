#pragma once
// Nanoseconds since 1601-01-01 00:00 UTC (the platform's file time times 100), and the time of day
// as text.

#include <windows.h>

#include <cstdint>
#include <string>

using TimeStamp = uint64_t;

TimeStamp TimeStampNow();
TimeStamp TimeStampFromFileTime(const FILETIME& fileTime);

// "hh:mm:ss" of the time, as the log and its head write it.
void AppendTimeOfDay(std::wstring& text, const SYSTEMTIME& time);
