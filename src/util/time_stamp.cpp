/*
 * Turns the current UTC time or a file time into nanosecond TimeStamps, and writes hours, minutes
 * and seconds with two digits each.
 */
#include "util/time_stamp.h"

#include "util/number_text.h"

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
    // Joins the two 32-bit halves into the count of 100-nanosecond ticks; multiplying by 100 gives
    // nanoseconds.
    uint64_t ticks = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    return ticks * 100;
}


void AppendTimeOfDay(std::wstring& text, const SYSTEMTIME& time)
{
    AppendPaddedNumber(text, time.wHour, 2);
    text += L':';
    AppendPaddedNumber(text, time.wMinute, 2);
    text += L':';
    AppendPaddedNumber(text, time.wSecond, 2);
}
