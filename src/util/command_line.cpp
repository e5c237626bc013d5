/*
 * Cuts one token at a time from a wide command line, resuming at the caller's position so that
 * successive calls walk the whole line.
 */
#include "util/command_line.h"

#include "util/text_buffer.h"

bool NextCommandLineToken(const wchar_t* line, size_t length, size_t& position, std::wstring& token)
{
    token.clear();
    while (position < length && IsBlank(line[position])) ++position;
    if (position >= length) return false;

    bool quoting = false;
    for (; position < length; ++position) {
        wchar_t c = line[position];
        if (!quoting && IsBlank(c)) break;
        if (c == L'"') {
            wchar_t next = position + 1 < length ? line[position + 1] : 0;
            // Two quotes in a row give one literal quote and leave quoting unchanged, so a""b
            // yields a"b.
            if (next == L'"') {
                token.push_back(L'"');
                ++position;
            } else {
                quoting = !quoting;
            }
            continue;
        }
        token.push_back(c);
    }
    return true;
}
