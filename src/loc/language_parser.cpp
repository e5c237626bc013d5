#include "loc/language_parser.h"

#include <cstdio>
#include <cstring>

#include "util/encoding.h"
#include "util/text_buffer.h"

namespace {

// Prefix and full key: 99 bytes; section arguments and entry names: at most 99 characters.
const size_t kKeyBufferCapacity = 100;
const size_t kNameWindow = 99;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n' || c == 0; }

bool IsNameSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L','; }

// Converts up to 99 characters to the ANSI code page into a buffer of 100 bytes. ASCII, which
// every ANSI code page maps to itself, needs no system call.
void ToAnsiKeyPart(const wchar_t* source, size_t length, char* destination)
{
    bool ascii = true;
    for (size_t i = 0; i < length; ++i) {
        if (source[i] >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (size_t i = 0; i < length; ++i) destination[i] = static_cast<char>(source[i]);
        destination[length] = 0;
        return;
    }
    wchar_t copy[kKeyBufferCapacity];
    std::memcpy(copy, source, length * sizeof(wchar_t));
    copy[length] = 0;
    WideToAnsi(copy, destination, kKeyBufferCapacity);
}

class Parser {
public:
    Parser(const wchar_t* text, size_t length, ParsedLanguage& result)
        : end_(text + (length < kLanguageTextLimit ? length : kLanguageTextLimit)), text_(text), result_(result)
    {
        std::strcpy(prefix_, "s:");
    }

    void Run()
    {
        const wchar_t* p = text_;
        bool lineStart = false;  // the marker's own line is never an entry
        while (p < end_) {
            if (lineStart) p = LineHead(p);
            p = ValueText(p);
            StorePending();
            if (p >= end_ || *p == 0) return;
            ++p;  // past CR or LF; CR LF is two line ends
            lineStart = true;
        }
        StorePending();
    }

private:
    // The character at p + offset, or zero past the end (the text need not be terminated).
    wchar_t At(const wchar_t* p, size_t offset = 0) const
    {
        return static_cast<size_t>(end_ - p) > offset ? p[offset] : 0;
    }

    // At a line start: a section line or an entry name. Returns where value text begins.
    const wchar_t* LineHead(const wchar_t* p)
    {
        wchar_t c = *p;
        if (c == L':') return SectionLine(p);
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) return EntryName(p);
        return p;
    }

    // True when the characters after `at` spell the name and are followed by a code of 32 or less.
    bool NameFollows(const wchar_t* at, const wchar_t* name) const
    {
        size_t offset = 1;
        for (; *name != 0; ++name, ++offset) {
            if (At(at, offset) != *name) return false;
        }
        return At(at, offset) <= 32;
    }

    // Takes the blank-separated argument after a section name. Returns the position after it.
    const wchar_t* SectionArgument(const wchar_t* p, wchar_t* argument, size_t& length)
    {
        while (p < end_ && IsBlank(*p)) ++p;
        length = 0;
        while (p < end_ && *p > 32 && length < kNameWindow) argument[length++] = *p++;
        argument[length] = 0;
        return p;
    }

    const wchar_t* SectionLine(const wchar_t* p)
    {
        static const wchar_t* const kNames[] = {L"STRINGS", L"DIALOG", L"MENU", L"DIRECTION"};
        const wchar_t* position = p;  // the colon, then the character after the last match
        bool matched = false;
        for (size_t n = 0; n < 4; ++n) {
            // Names chain along one line only; a line end never lets the next line act as a name.
            if (matched && IsLineEnd(At(position))) break;
            if (!NameFollows(position, kNames[n])) continue;
            matched = true;
            position += 1 + std::wcslen(kNames[n]);
            if (n == 0) {
                std::strcpy(prefix_, "s:");
                continue;
            }
            wchar_t argument[kKeyBufferCapacity];
            size_t length = 0;
            position = SectionArgument(position, argument, length);
            if (n == 3) {
                result_.rightToLeft = length == 3 && std::wcscmp(argument, L"RTL") == 0;
                continue;
            }
            char converted[kKeyBufferCapacity];
            WideToAnsi(argument, converted, kKeyBufferCapacity);
            std::snprintf(prefix_, kKeyBufferCapacity, n == 1 ? "$%s:" : "@%s:", converted);
        }
        return position;
    }

    const wchar_t* EntryName(const wchar_t* p)
    {
        // The separator must lie among the first 99 characters of the line itself.
        size_t length = 0;
        while (length < kNameWindow && !IsLineEnd(At(p, length)) && !IsNameSeparator(p[length])) ++length;
        if (length == kNameWindow || !IsNameSeparator(At(p, length))) return p;

        char name[kKeyBufferCapacity];
        ToAnsiKeyPart(p, length, name);
        char fullKey[kKeyBufferCapacity];
        std::memcpy(fullKey, prefix_, sizeof(fullKey));
        AppendText(fullKey, name);
        std::memset(key_, 0, sizeof(key_));
        CopyText(key_, fullKey, kLanguageKeyCapacity);
        hasKey_ = true;
        valueStart_ = result_.texts.size();

        p += length + 1;
        while (p < end_ && IsBlank(*p)) ++p;
        return p;
    }

    size_t ValueLength() const { return result_.texts.size() - valueStart_; }

    void Append(const wchar_t* from, size_t count)
    {
        size_t room = kLanguageValueLimit - ValueLength();
        if (count > room) count = room;
        result_.texts.insert(result_.texts.end(), from, from + count);
    }

    void AppendOne(wchar_t c)
    {
        if (ValueLength() < kLanguageValueLimit) result_.texts.push_back(c);
    }

    // Reads the rest of the line; returns the position of its end (CR, LF, zero or the text end).
    const wchar_t* ValueText(const wchar_t* p)
    {
        if (!hasKey_) {
            while (p < end_ && !IsLineEnd(*p)) ++p;
            return p;
        }
        for (;;) {
            const wchar_t* run = p;
            while (p < end_ && *p != L'\\' && !IsLineEnd(*p)) ++p;
            Append(run, static_cast<size_t>(p - run));
            if (p >= end_ || *p != L'\\') return p;
            if (ValueLength() >= kLanguageValueLimit) {
                ++p;  // at the limit the backslash is dropped
                continue;
            }
            wchar_t escaped = 0;
            switch (At(p, 1)) {
            case L'"': escaped = L'"'; break;
            case L'\\': escaped = L'\\'; break;
            case L'n': escaped = L'\n'; break;
            case L'r': escaped = L'\r'; break;
            case L't': escaped = L'\t'; break;
            default: break;
            }
            if (escaped != 0) {
                AppendOne(escaped);
                p += 2;
            } else {
                AppendOne(L'\\');  // the next character is read normally
                p += 1;
            }
        }
    }

    void StorePending()
    {
        if (!hasKey_) return;
        hasKey_ = false;
        std::vector<wchar_t>& texts = result_.texts;
        size_t start = valueStart_;
        size_t stop = texts.size();
        while (stop > start && IsBlank(texts[stop - 1])) --stop;
        if (stop > start && texts[stop - 1] == L'"') --stop;
        if (stop > start && texts[start] == L'"') ++start;
        texts.resize(stop);
        texts.push_back(0);

        LanguageEntry entry;
        std::memcpy(entry.key, key_, sizeof(entry.key));
        entry.textOffset = static_cast<uint32_t>(start);
        entry.textLength = static_cast<uint32_t>(stop - start);
        result_.entries.push_back(entry);
    }

    const wchar_t* end_;
    const wchar_t* text_;
    ParsedLanguage& result_;
    char prefix_[kKeyBufferCapacity];
    char key_[kLanguageKeyCapacity] = {};
    bool hasKey_ = false;
    size_t valueStart_ = 0;
};

}  // namespace

void ParseLanguageText(const wchar_t* text, size_t length, ParsedLanguage& result)
{
    Parser(text, length, result).Run();
}
