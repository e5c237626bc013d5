#pragma once
// Clock and statistics shared by the benchmark programs.

#include <windows.h>

#include <algorithm>
#include <vector>

// Seconds on the high-resolution counter.
inline double Now()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Work>
double TimeMilliseconds(Work work)
{
    double start = Now();
    work();
    return (Now() - start) * 1000.0;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
