#include "loc/language_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fs/path.h"
#include "loc/language_file_reader.h"
#include "util/text_buffer.h"

namespace {

const size_t kKeyWords = kLanguageKeyStorage / 8;
const size_t kSortHeadWords = 4;

// Eight key bytes as one number whose order is the bytes' order (first byte most significant).
uint64_t KeyWord(const char* key, size_t word)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key) + word * 8;
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

// Byte order of zero-padded keys; a key that begins a longer one comes first.
int CompareKeys(const char* a, const char* b, size_t firstWord = 0)
{
    for (size_t word = firstWord; word < kKeyWords; ++word) {
        uint64_t x = KeyWord(a, word);
        uint64_t y = KeyWord(b, word);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

void LanguageTable::Load(const std::wstring& path)
{
    // A language file is optional: memory running out while it is read leaves the table as it was
    // (empty at start-up), and the program speaks English instead of ending. Every allocation of
    // the read asks with std::nothrow.
    const bool bareName = path.find(L'\\') == std::wstring::npos;
    const std::wstring siblingPath = bareName ? ExecutableSiblingPath(path) : std::wstring();
    LanguageText text;
    if (ReadLanguageFile(bareName ? siblingPath : path, text) != LanguageFileStatus::Read) return;
    LoadText(std::move(text.chars), text.length);
}

void LanguageTable::LoadText(std::unique_ptr<wchar_t[]> text, size_t length)
{
    ParsedLanguage parsed;
    parsed.rightToLeft = parsed_.rightToLeft;
    if (!ParseLanguageText(std::move(text), length, parsed)) return;

    // Sorted through a compact copy of each key's first 32 bytes, which decides most comparisons
    // without touching the entries; equal keys keep file order.
    struct SortItem {
        uint64_t head[kSortHeadWords];
        uint32_t position;
    };
    const LanguageEntryList& entries = parsed.entries;
    const size_t count = entries.size();
    std::unique_ptr<SortItem[]> items(new (std::nothrow) SortItem[count]);
    std::unique_ptr<uint32_t[]> index(new (std::nothrow) uint32_t[count]);
    if (!items || !index) return;
    for (size_t i = 0; i < count; ++i) {
        for (size_t word = 0; word < kSortHeadWords; ++word) items[i].head[word] = KeyWord(entries[i].key, word);
        items[i].position = static_cast<uint32_t>(i);
    }
    std::sort(items.get(), items.get() + count, [&entries](const SortItem& a, const SortItem& b) {
        for (size_t word = 0; word < kSortHeadWords; ++word) {
            if (a.head[word] != b.head[word]) return a.head[word] < b.head[word];
        }
        int order = CompareKeys(entries[a.position].key, entries[b.position].key, kSortHeadWords);
        return order != 0 ? order < 0 : a.position < b.position;
    });
    for (size_t i = 0; i < count; ++i) index[i] = items[i].position;

    parsed_ = std::move(parsed);
    index_ = std::move(index);
}

bool LanguageTable::HasEntries() const { return !parsed_.entries.empty(); }

const LanguageEntry* LanguageTable::Find(const char* key) const
{
    if (std::strlen(key) >= kLanguageKeyCapacity) return nullptr;  // stored keys are never longer
    char padded[kLanguageKeyStorage] = {};
    std::memcpy(padded, key, std::strlen(key));
    const LanguageEntryList& entries = parsed_.entries;
    const uint32_t* end = index_.get() + entries.size();
    const uint32_t* found = std::lower_bound(static_cast<const uint32_t*>(index_.get()), end, padded, [&entries](uint32_t a, const char* k) {
        return CompareKeys(entries[a].key, k) < 0;
    });
    if (found == end || CompareKeys(entries[*found].key, padded) != 0) return nullptr;
    return &entries[*found];
}

bool LanguageTable::FindText(const char* key, wchar_t* buffer, size_t capacity) const
{
    if (!HasEntries()) return false;
    const LanguageEntry* entry = Find(key);
    if (entry == nullptr) return false;
    CopyText(buffer, &parsed_.texts[entry->textOffset], capacity);
    return true;
}

bool LanguageTable::IsRightToLeft() const { return parsed_.rightToLeft; }

void LanguageTable::SetRightToLeft(bool rightToLeft) { parsed_.rightToLeft = rightToLeft; }

LanguageTable& GetLanguageTable()
{
    // Never destroyed: texts are still asked for while the process exits (the message cache's
    // ring reads the table then).
    static LanguageTable* const table = new LanguageTable();
    return *table;
}
