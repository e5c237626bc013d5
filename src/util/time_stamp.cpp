#include "util/time_stamp.h"

TimeStamp TimeStampNow()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME fileTime{};
    SystemTimeToFileTime(&now, &fileTime);
    return TimeStampFromFileTime(fileTime);
}

TimeStamp TimeStampFromFileTime(const FILETIME& fileTime)
{
    uint64_t ticks = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    return ticks * 100;
}

