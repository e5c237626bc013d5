#include "loc/language_table.h"

#include <algorithm>
#include <cstring>

#include "fs/path.h"
#include "loc/language_file_reader.h"
#include "util/text_buffer.h"

void LanguageTable::Load(const std::wstring& path)
{
    std::wstring fullPath = path.find(L'\\') == std::wstring::npos ? ExecutableSiblingPath(path) : path;
    std::wstring text;
    if (ReadLanguageFile(fullPath, text) != LanguageFileStatus::Read) return;
    LoadText(text.data(), text.size());
}

void LanguageTable::LoadText(const wchar_t* text, size_t length)
{
    ParsedLanguage parsed;
    parsed.rightToLeft = parsed_.rightToLeft;
    parsed.texts.reserve((length < kLanguageTextLimit ? length : kLanguageTextLimit) + 1);
    ParseLanguageText(text, length, parsed);

    // Keys are zero-padded to their full size, so comparing whole buffers gives byte order with a
    // shorter key before every longer key it begins.
    std::vector<uint32_t> index(parsed.entries.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<uint32_t>(i);
    const std::vector<LanguageEntry>& entries = parsed.entries;
    std::stable_sort(index.begin(), index.end(), [&entries](uint32_t a, uint32_t b) {
        return std::memcmp(entries[a].key, entries[b].key, kLanguageKeyCapacity) < 0;
    });

    parsed_ = std::move(parsed);
    index_ = std::move(index);
}

bool LanguageTable::HasEntries() const { return !parsed_.entries.empty(); }

const LanguageEntry* LanguageTable::Find(const char* key) const
{
    if (std::strlen(key) >= kLanguageKeyCapacity) return nullptr;  // stored keys are never longer
    char padded[kLanguageKeyCapacity] = {};
    std::memcpy(padded, key, std::strlen(key));
    const std::vector<LanguageEntry>& entries = parsed_.entries;
    auto found = std::lower_bound(index_.begin(), index_.end(), padded, [&entries](uint32_t a, const char* k) {
        return std::memcmp(entries[a].key, k, kLanguageKeyCapacity) < 0;
    });
    if (found == index_.end() || std::memcmp(entries[*found].key, padded, kLanguageKeyCapacity) != 0) return nullptr;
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
    static LanguageTable table;
    return table;
}
