/*
 * Copies, appends and trims text in fixed buffers; both CopyText overloads use one template that
 * stops at the source's end or one slot short of the capacity.
 */
#include "util/text_buffer.h"

#include <cstring>

namespace {

template <typename Char>
void CopyTruncated(Char* destination, const Char* source, size_t capacity)
{
    if (capacity == 0) return;
    size_t i = 0;
    // For example, capacity 4 and source "hello" copy "hel" and put the terminator at index 3.
    for (; i + 1 < capacity && source[i] != 0; ++i) destination[i] = source[i];
    destination[i] = 0;
}

}  // namespace

void CopyText(char* destination, const char* source, size_t capacity)
{
    CopyTruncated(destination, source, capacity);
}

void CopyText(wchar_t* destination, const wchar_t* source, size_t capacity)
{
    CopyTruncated(destination, source, capacity);
}

void AppendText(char* destination, const char* source)
{
    const size_t kCapacity = 100;
    // strnlen stops at 100, so a destination with no terminator in its 100 bytes gets nothing
    // appended.
    size_t length = strnlen(destination, kCapacity);
    if (length < kCapacity) CopyText(destination + length, source, kCapacity - length);
}

void TrimLineEnd(std::wstring& text)
{
    size_t end = text.size();
    while (end > 0) {
        wchar_t c = text[end - 1];
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n') break;
        --end;
    }
    text.resize(end);
}
