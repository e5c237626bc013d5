#include "loc/message_key_order.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "loc/language_table.h"
#include "loc/message_key_table.h"
#include "util/text_buffer.h"

namespace {

struct SectionAndId {
    const char* section;
    size_t sectionLength;
    uint32_t id;
};

SectionAndId SortKeyOf(const MessageKeyRow& row)
{
    const char* colon = std::strchr(row.key, ':');
    size_t length = colon != nullptr ? static_cast<size_t>(colon - row.key) : std::strlen(row.key);
    return {row.key, length, row.id};
}

// Byte order of the sections (a section that begins another comes first), then unsigned ids.
bool Before(const SectionAndId& a, const SectionAndId& b)
{
    int order = std::memcmp(a.section, b.section, std::min(a.sectionLength, b.sectionLength));
    if (order != 0) return order < 0;
    if (a.sectionLength != b.sectionLength) return a.sectionLength < b.sectionLength;
    return a.id < b.id;
}

using KeyPositions = std::array<size_t, kMessageKeyTableSize>;

// A plain array, never torn down: it is still searched for texts asked for during exit.
const KeyPositions& KeyOrder()
{
    static const KeyPositions order = [] {
        KeyPositions positions;
        // An insertion sort, stable like std::stable_sort: for the table's hundred-odd rows, sorted
        // once, it is as quick and far smaller than the library's merge sort.
        for (size_t i = 0; i < positions.size(); ++i) {
            size_t at = i;
            for (; at > 0 && Before(SortKeyOf(kMessageKeyTable[i]), SortKeyOf(kMessageKeyTable[positions[at - 1]]));
                 --at)
                positions[at] = positions[at - 1];
            positions[at] = i;
        }
        return positions;
    }();
    return order;
}

}  // namespace

bool FindMessageKey(uint32_t id, char* key)
{
    if (!GetLanguageTable().HasEntries()) return false;
    const KeyPositions& order = KeyOrder();
    const SectionAndId wanted = {"s", 1, id};
    auto found = std::lower_bound(order.begin(), order.end(), wanted, [](size_t position, const SectionAndId& w) {
        return Before(SortKeyOf(kMessageKeyTable[position]), w);
    });
    if (found == order.end()) return false;
    SectionAndId row = SortKeyOf(kMessageKeyTable[*found]);
    if (Before(wanted, row)) return false;
    CopyText(key, kMessageKeyTable[*found].key, kMessageKeyCapacity);
    return true;
}
