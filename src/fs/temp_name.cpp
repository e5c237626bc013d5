#include "fs/temp_name.h"

#include <windows.h>

#include <cstdint>

#include "fs/file_ops.h"
#include "util/number_text.h"
#include "util/time_stamp.h"

namespace {

// Ten-millisecond units of the clock, folded into a small range so that the names stay short.
uint32_t StartNumber()
{
    uint64_t ticks = TimeStampNow() / 100;  // 100-nanosecond units
    return static_cast<uint32_t>(ticks / 100000) % 50000;
}

}  // namespace

bool MakeUniqueTempName(std::wstring& base, const std::wstring& extension)
{
    uint32_t start = StartNumber();
    std::wstring prefix = base + NumberText(GetCurrentProcessId()) + L".";
    for (uint32_t i = 0; i < 1000; ++i) {
        std::wstring candidate = prefix + NumberText(start + i) + extension;
        if (!PathExists(candidate)) {
            base = candidate;
            return true;
        }
    }
    return false;
}
