#include "loc/language_parser.h"

#include <cstring>
#include <new>

#include "util/encoding.h"
#include "util/text_buffer.h"

namespace {

// Prefix and full key: 99 bytes; section arguments and entry names: at most 99 characters.
const size_t kKeyBufferCapacity = 100;
const size_t kNameWindow = 99;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n' || c == 0; }

bool IsNameSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L','; }

// Converts up to 99 characters to the ANSI code page into a buffer of 100 bytes and returns the
// length. ASCII, which every ANSI code page maps to itself, needs no system call.
size_t ToAnsiKeyPart(const wchar_t* source, size_t length, char* destination)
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
        return length;
    }
    wchar_t copy[kKeyBufferCapacity];
    std::memcpy(copy, source, length * sizeof(wchar_t));
    copy[length] = 0;
    WideToAnsi(copy, destination, kKeyBufferCapacity);
    return std::strlen(destination);
}

class Parser {
public:
    // Texts are written back into the text buffer itself: every stored character, terminators
    // included, replaces a character that has already been read, so writing never overtakes
    // reading.
    Parser(wchar_t* text, size_t length, ParsedLanguage& result)
        : end_(text + (length < kLanguageTextLimit ? length : kLanguageTextLimit)), text_(text), result_(result),
          pool_(text)
    {
        std::strcpy(prefix_, "s:");
        prefixLength_ = 2;
        result_.entries.Clear();
        outOfMemory_ = !result_.entries.Reserve(static_cast<size_t>(end_ - text_) / 32 + 16);
    }

    // False when memory ran out.
    bool Run()
    {
        const wchar_t* p = text_;
        bool lineStart = false;  // the marker's own line is never an entry
        while (p < end_ && !outOfMemory_) {
            if (lineStart) p = LineHead(p);
            p = ValueText(p);
            wchar_t lineEnd = At(p);  // read before storing, which may overwrite it
            StorePending();
            if (lineEnd == 0) break;
            ++p;  // past CR or LF; CR LF is two line ends
            lineStart = true;
        }
        result_.textsSize = poolSize_;
        if (outOfMemory_) result_.entries.Clear();
        return !outOfMemory_;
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
                prefixLength_ = 2;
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
            // "$NAME:" for a dialog, "@NAME:" for a menu, cut to the buffer like any key part.
            size_t prefixLength = 0;
            prefix_[prefixLength++] = n == 1 ? '$' : '@';
            for (const char* c = converted; *c != 0 && prefixLength < kKeyBufferCapacity - 1; ++c) {
                prefix_[prefixLength++] = *c;
            }
            if (prefixLength < kKeyBufferCapacity - 1) prefix_[prefixLength++] = ':';
            prefix_[prefixLength] = 0;
            prefixLength_ = prefixLength;
        }
        return position;
    }

    const wchar_t* EntryName(const wchar_t* p)
    {
        // The separator must lie among the first 99 characters of the line itself.
        size_t length = 0;
        while (length < kNameWindow && !IsLineEnd(At(p, length)) && !IsNameSeparator(p[length])) ++length;
        if (length == kNameWindow || !IsNameSeparator(At(p, length))) return p;

        // The full key (prefix and name, at most 99 bytes) is stored with its first 49 bytes.
        char name[kKeyBufferCapacity];
        size_t nameLength = ToAnsiKeyPart(p, length, name);
        std::memset(key_, 0, sizeof(key_));
        size_t keyMax = kLanguageKeyCapacity - 1;
        size_t fromPrefix = prefixLength_ < keyMax ? prefixLength_ : keyMax;
        std::memcpy(key_, prefix_, fromPrefix);
        size_t fromName = keyMax - fromPrefix < nameLength ? keyMax - fromPrefix : nameLength;
        std::memcpy(key_ + fromPrefix, name, fromName);
        hasKey_ = true;
        valueStart_ = poolSize_;

        p += length + 1;
        while (p < end_ && IsBlank(*p)) ++p;
        return p;
    }

    size_t ValueLength() const { return poolSize_ - valueStart_; }

    void Append(const wchar_t* from, size_t count)
    {
        size_t room = kLanguageValueLimit - ValueLength();
        if (count > room) count = room;
        wchar_t* to = pool_ + poolSize_;
        // A forward copy is safe: the output never runs ahead of the input.
        if (to != from) {
            for (size_t i = 0; i < count; ++i) to[i] = from[i];
        }
        poolSize_ += count;
    }

    void AppendOne(wchar_t c)
    {
        if (ValueLength() < kLanguageValueLimit) pool_[poolSize_++] = c;
    }

    // Reads the rest of the line; returns the position of its end (CR, LF, zero or the text end).
    const wchar_t* ValueText(const wchar_t* p)
    {
        // Most characters lie above every special one (zero, LF, CR, backslash): one comparison.
        const wchar_t* const end = end_;
        if (!hasKey_) {
            while (p < end && (*p > L'\r' || !IsLineEnd(*p))) ++p;
            return p;
        }
        for (;;) {
            const wchar_t* run = p;
            while (p < end && (*p > L'\\' || (*p != L'\\' && !IsLineEnd(*p)))) ++p;
            Append(run, static_cast<size_t>(p - run));
            if (p >= end || *p != L'\\') return p;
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
        size_t start = valueStart_;
        size_t stop = poolSize_;
        while (stop > start && IsBlank(pool_[stop - 1])) --stop;
        if (stop > start && pool_[stop - 1] == L'"') --stop;
        if (stop > start && pool_[start] == L'"') ++start;
        pool_[stop] = 0;
        poolSize_ = stop + 1;

        LanguageEntry entry;
        std::memcpy(entry.key, key_, sizeof(entry.key));
        entry.textOffset = static_cast<uint32_t>(start);
        entry.textLength = static_cast<uint32_t>(stop - start);
        if (!result_.entries.Append(entry)) outOfMemory_ = true;
    }

    const wchar_t* end_;
    const wchar_t* text_;
    ParsedLanguage& result_;
    wchar_t* pool_;
    size_t poolSize_ = 0;
    char prefix_[kKeyBufferCapacity];
    size_t prefixLength_ = 0;
    char key_[kLanguageKeyStorage] = {};
    bool hasKey_ = false;
    size_t valueStart_ = 0;
    bool outOfMemory_ = false;
};

}  // namespace

bool LanguageEntryList::Reserve(size_t capacity)
{
    if (capacity <= capacity_) return true;
    std::unique_ptr<LanguageEntry[]> grown(new (std::nothrow) LanguageEntry[capacity]);
    if (!grown) return false;
    if (size_ != 0) std::memcpy(grown.get(), items_.get(), size_ * sizeof(LanguageEntry));
    items_ = std::move(grown);
    capacity_ = capacity;
    return true;
}

bool LanguageEntryList::Append(const LanguageEntry& entry)
{
    if (size_ == capacity_ && !Reserve(capacity_ < 8 ? 16 : capacity_ * 2)) return false;
    items_[size_++] = entry;
    return true;
}

void LanguageEntryList::Clear()
{
    items_.reset();
    size_ = 0;
    capacity_ = 0;
}

bool ParseLanguageText(std::unique_ptr<wchar_t[]> text, size_t length, ParsedLanguage& result)
{
    if (length > kLanguageTextLimit) length = kLanguageTextLimit;
    text[length] = 0;  // room for the last text's terminator
    bool parsed = Parser(text.get(), length, result).Run();
    result.texts = std::move(text);
    return parsed;
}

bool ParseLanguageText(const wchar_t* text, size_t length, ParsedLanguage& result)
{
    if (length > kLanguageTextLimit) length = kLanguageTextLimit;
    std::unique_ptr<wchar_t[]> copy(new (std::nothrow) wchar_t[length + 1]);
    if (!copy) {
        result.entries.Clear();
        return false;
    }
    std::memcpy(copy.get(), text, length * sizeof(wchar_t));
    return ParseLanguageText(std::move(copy), length, result);
}
