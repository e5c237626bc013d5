#pragma once
// Where the lines of a text lie, as this program reads lines from text files: a line ends at CR, LF
// or a zero (after a zero, the rest up to the line break is not text), trailing blanks are not part
// of it, and empty lines do not count.

#include <cstddef>

#include "util/text_buffer.h"

// Calls visit(const wchar_t* line, size_t length) for each non-empty line of data[start, end), in
// order, and gives their number. The unit before end must be a line break: it ends the last line
// and lets the scan run without bounds checks. visit may write to the text before the line it is
// given (a line's place is found before it is visited, and the scan only reads ahead of it).
template <typename Visit>
size_t ForEachLine(const wchar_t* data, size_t start, size_t end, Visit visit)
{
    size_t count = 0;
    size_t begin = start;
    while (begin < end) {
        size_t stop = begin;
        while (data[stop] != L'\r' && data[stop] != L'\n' && data[stop] != 0) ++stop;
        size_t last = stop;
        while (data[stop] != L'\r' && data[stop] != L'\n') ++stop;
        while (last > begin && IsBlank(data[last - 1])) --last;
        if (last > begin) {
            visit(data + begin, last - begin);
            ++count;
        }
        begin = stop + 1;
    }
    return count;
}
