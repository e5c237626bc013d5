#include "settings/ini_entry_list.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

uint32_t HashName(std::wstring_view name) { return static_cast<uint32_t>(std::hash<std::wstring_view>()(name)); }

// At most three cells in four are in use, so every probe ends at an empty cell, and probes stay
// short. A fuller table would cost longer probes; an emptier one costs memory, and a large file's
// table is new memory, whose first touch costs more than the probing does.
bool HoldsIndexed(size_t cells, size_t used) { return used * 4 <= cells * 3; }

// Replaced and removed texts are not reclaimed one by one; their room is recovered in one pass
// once they outweigh the texts in use.
const size_t kMinUnusedLengthToCompact = 65536;

}  // namespace

void IniEntryList::Append(const IniEntry& entry)
{
    std::wstring_view both = text_.Store(entry.name, entry.value);
    AppendKept(IniEntry{both.substr(0, entry.name.size()), both.substr(entry.name.size()), entry.kind});
}

std::wstring_view IniEntryList::KeepText(std::wstring text) { return text_.Keep(std::move(text)); }

void IniEntryList::AppendKept(const IniEntry& entry)
{
    // The gap is measured on addresses: name and value need not lie in one text at all.
    const uintptr_t nameEnd = reinterpret_cast<uintptr_t>(entry.name.data() + entry.name.size());
    const uintptr_t gap = (reinterpret_cast<uintptr_t>(entry.value.data()) - nameEnd) / sizeof(wchar_t);
    if (gap > kMaxValueGap) {
        Append(entry);
        return;
    }
    uint32_t hash = HashName(entry.name);
    size_t cell = FindCell(entry.name, hash);
    size_t slot = entries_.size();
    Slot added{};
    added.name = entry.name.data();
    added.nameLength = static_cast<uint32_t>(entry.name.size());
    added.valueLength = static_cast<uint32_t>(entry.value.size());
    added.valueGap = static_cast<uint8_t>(gap);
    added.kind = static_cast<uint8_t>(entry.kind);
    added.hash = hash;
    entries_.push_back(added);
    if (cell == kNone) {
        Index(slot);
        return;
    }
    entries_[cells_[cell] - 1].hasTwins = true;
}

void IniEntryList::Set(std::wstring_view name, std::wstring_view value, IniValueKind kind)
{
    size_t cell = FindCell(name, HashName(name));
    if (cell == kNone) {
        Append(IniEntry{name, value, kind});
        return;
    }
    Slot& entry = entries_[cells_[cell] - 1];
    entry.kind = static_cast<uint8_t>(kind);
    if (entry.Value() == value) return;
    // The name moves along with the new value; where they were is unused from now on.
    unusedLength_ += entry.nameLength + entry.valueLength;
    entry.name = text_.Store(entry.Name(), value).data();
    entry.valueLength = static_cast<uint32_t>(value.size());
    entry.valueGap = 0;
    CompactIfSparse();
}

std::optional<IniEntry> IniEntryList::Find(std::wstring_view name) const
{
    size_t cell = FindCell(name, HashName(name));
    if (cell == kNone) return std::nullopt;
    return entries_[cells_[cell] - 1].Entry();
}

void IniEntryList::RemoveName(std::wstring_view name)
{
    size_t cell = FindCell(name, HashName(name));
    if (cell == kNone) return;
    size_t first = cells_[cell] - 1;
    if (entries_[first].hasTwins) {
        // Twins only come from a hand-edited file; they are not worth an index of their own.
        for (size_t slot = first + 1; slot < entries_.size(); ++slot) {
            if (!entries_[slot].removed && entries_[slot].Name() == name) MarkRemoved(slot);
        }
    }
    MarkRemoved(first);
    cells_[cell] = kFreedCell;
    --indexedCount_;
    CompactIfSparse();
}

void IniEntryList::RemoveNamesStartingWith(std::wstring_view prefix)
{
    for (size_t slot = 0; slot < entries_.size(); ++slot) {
        Slot& candidate = entries_[slot];
        if (candidate.removed || candidate.Name().compare(0, prefix.size(), prefix) != 0) continue;
        if (candidate.indexed) {
            size_t cell = FindCell(candidate.Name(), candidate.hash);
            if (cell != kNone) {
                cells_[cell] = kFreedCell;
                --indexedCount_;
            }
        }
        MarkRemoved(slot);
    }
    CompactIfSparse();
}

void IniEntryList::Clear()
{
    entries_.clear();
    cells_.clear();
    text_.Clear();
    usedCells_ = 0;
    indexedCount_ = 0;
    removedCount_ = 0;
    unusedLength_ = 0;
    partial_ = false;
}

void IniEntryList::Reserve(size_t count, size_t characters)
{
    text_.Reserve(characters);
    count += entries_.size();
    entries_.reserve(count);
    size_t cells = 16;
    while (!HoldsIndexed(cells, count)) cells *= 2;
    if (cells > cells_.size()) Rehash(cells);
}

std::vector<uint32_t> IniEntryList::InOrder() const
{
    std::vector<uint32_t> result;
    result.reserve(Count());
    for (size_t slot = 0; slot < entries_.size(); ++slot) {
        if (!entries_[slot].removed) result.push_back(static_cast<uint32_t>(slot));
    }
    return result;
}

std::vector<uint32_t> IniEntryList::SortedByName() const
{
    std::vector<uint32_t> result = InOrder();
    // By name, then by position: a total order, in which the entries of one name keep the order
    // they were added in. wchar_t is an unsigned 16-bit unit here, so the string order is the
    // code-unit order.
    auto before = [this](uint32_t a, uint32_t b) {
        const int order = entries_[a].Name().compare(entries_[b].Name());
        return order < 0 || (order == 0 && a < b);
    };
    const size_t count = result.size();
    size_t sorted = 1;
    while (sorted < count && before(result[sorted - 1], result[sorted])) ++sorted;
    if (sorted >= count) return result;
    // A merge of the runs already in order, pairwise until one is left: a loaded file is usually in
    // order, as saves write it so, with new names added behind, so there are few runs and the long
    // one is merged as it is. One small loop instead of the library's adaptive sorts keeps the
    // program smaller at the same cost.
    std::vector<uint32_t> other(count);
    uint32_t* source = result.data();
    uint32_t* target = other.data();
    for (;;) {
        size_t runs = 0;
        for (size_t from = 0; from < count; ++runs) {
            size_t middle = from + 1;
            while (middle < count && before(source[middle - 1], source[middle])) ++middle;
            size_t to = middle;
            if (to < count) {
                ++to;
                while (to < count && before(source[to - 1], source[to])) ++to;
            }
            size_t left = from;
            size_t right = middle;
            size_t out = from;
            while (left < middle && right < to)
                target[out++] = before(source[right], source[left]) ? source[right++] : source[left++];
            while (left < middle) target[out++] = source[left++];
            while (right < to) target[out++] = source[right++];
            from = to;
        }
        std::swap(source, target);
        if (runs <= 1) break;
    }
    if (source != result.data()) result.swap(other);
    return result;
}

bool IniEntryList::InNameOrder() const
{
    if (removedCount_ != 0) return false;
    auto byName = [](const Slot& a, const Slot& b) { return a.Name() < b.Name(); };
    return std::is_sorted(entries_.begin(), entries_.end(), byName);
}

size_t IniEntryList::FindCell(std::wstring_view name, uint32_t hash) const
{
    if (cells_.empty()) return kNone;
    size_t mask = cells_.size() - 1;
    for (size_t cell = hash & mask;; cell = (cell + 1) & mask) {
        uint32_t value = cells_[cell];
        if (value == kEmptyCell) return kNone;
        if (value == kFreedCell) continue;
        const Slot& slot = entries_[value - 1];
        if (slot.hash == hash && slot.Name() == name) return cell;
    }
}

void IniEntryList::Index(size_t slot)
{
    // Freed cells are cleared out first; the table grows only when live names need the room.
    if (!HoldsIndexed(cells_.size(), usedCells_ + 1)) {
        size_t cells = cells_.empty() ? 16 : cells_.size();
        while (!HoldsIndexed(cells, indexedCount_ + 1)) cells *= 2;
        Rehash(cells);
    }
    size_t mask = cells_.size() - 1;
    size_t cell = entries_[slot].hash & mask;
    while (cells_[cell] != kEmptyCell) cell = (cell + 1) & mask;
    cells_[cell] = static_cast<uint32_t>(slot + 1);
    entries_[slot].indexed = true;
    ++usedCells_;
    ++indexedCount_;
}

void IniEntryList::Rehash(size_t cells)
{
    cells_.assign(cells, kEmptyCell);
    usedCells_ = 0;
    size_t mask = cells - 1;
    for (size_t slot = 0; slot < entries_.size(); ++slot) {
        if (!entries_[slot].indexed || entries_[slot].removed) continue;
        size_t cell = entries_[slot].hash & mask;
        while (cells_[cell] != kEmptyCell) cell = (cell + 1) & mask;
        cells_[cell] = static_cast<uint32_t>(slot + 1);
        ++usedCells_;
    }
}

void IniEntryList::MarkRemoved(size_t slot)
{
    Slot& entry = entries_[slot];
    if (entry.removed) return;
    entry.removed = true;
    unusedLength_ += entry.nameLength + entry.valueLength;
    entry.name = nullptr;
    entry.nameLength = 0;
    entry.valueLength = 0;
    entry.valueGap = 0;
    ++removedCount_;
}

// Removed slots are dropped once they make up most of the list, and unused texts once they make up
// most of the stored text, keeping the cost of deletions and rewrites proportional to what they
// change over time.
void IniEntryList::CompactIfSparse()
{
    if (removedCount_ >= 64 && removedCount_ * 2 >= entries_.size()) {
        size_t liveCount = Count();
        size_t liveLength = text_.StoredLength() - unusedLength_;
        std::vector<Slot> kept;
        kept.swap(entries_);
        IniTextPool keptText = std::move(text_);
        Clear();
        Reserve(liveCount, liveLength);
        for (const Slot& slot : kept) {
            if (!slot.removed) Append(slot.Entry());
        }
        return;
    }
    if (unusedLength_ >= kMinUnusedLengthToCompact && unusedLength_ * 2 >= text_.StoredLength()) CompactText();
}

void IniEntryList::CompactText()
{
    IniTextPool oldText = std::move(text_);
    text_.Clear();
    text_.Reserve(oldText.StoredLength() - unusedLength_);
    for (Slot& slot : entries_) {
        if (slot.removed) continue;
        slot.name = text_.Store(slot.Name(), slot.Value()).data();
        slot.valueGap = 0;
    }
    unusedLength_ = 0;
}
