#include "settings/ini_entry_list.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

size_t HashName(std::wstring_view name) { return std::hash<std::wstring_view>()(name); }

// Replaced and removed texts are not reclaimed one by one; their room is recovered in one pass
// once they outweigh the texts in use.
const size_t kMinUnusedLengthToCompact = 65536;

}  // namespace

void IniEntryList::Append(const IniEntry& entry)
{
    AppendKept(IniEntry{text_.Store(entry.name), text_.Store(entry.value), entry.kind});
}

std::wstring_view IniEntryList::KeepText(std::wstring text) { return text_.Keep(std::move(text)); }

void IniEntryList::AppendKept(const IniEntry& entry)
{
    size_t hash = HashName(entry.name);
    size_t cell = FindCell(entry.name, hash);
    size_t slot = entries_.size();
    Slot added;
    added.entry = entry;
    added.hash = hash;
    entries_.push_back(std::move(added));
    if (cell == kNone) {
        Index(slot);
        return;
    }
    // Duplicates only come from a hand-edited file; their chains are short.
    size_t last = cells_[cell] - 1;
    while (entries_[last].nextSameName != kNone) last = entries_[last].nextSameName;
    entries_[last].nextSameName = slot;
}

void IniEntryList::Set(std::wstring_view name, std::wstring_view value, IniValueKind kind)
{
    size_t cell = FindCell(name, HashName(name));
    if (cell == kNone) {
        Append(IniEntry{name, value, kind});
        return;
    }
    IniEntry& entry = entries_[cells_[cell] - 1].entry;
    entry.kind = kind;
    if (entry.value == value) return;
    unusedLength_ += entry.value.size();
    entry.value = text_.Store(value);
    CompactIfSparse();
}

const IniEntry* IniEntryList::Find(std::wstring_view name) const
{
    size_t cell = FindCell(name, HashName(name));
    return cell == kNone ? nullptr : &entries_[cells_[cell] - 1].entry;
}

void IniEntryList::RemoveName(std::wstring_view name)
{
    size_t cell = FindCell(name, HashName(name));
    if (cell == kNone) return;
    for (size_t slot = cells_[cell] - 1; slot != kNone; slot = entries_[slot].nextSameName) MarkRemoved(slot);
    cells_[cell] = kFreedCell;
    --indexedCount_;
    CompactIfSparse();
}

void IniEntryList::RemoveNamesStartingWith(std::wstring_view prefix)
{
    for (size_t slot = 0; slot < entries_.size(); ++slot) {
        Slot& candidate = entries_[slot];
        if (candidate.removed || candidate.entry.name.compare(0, prefix.size(), prefix) != 0) continue;
        if (candidate.indexed) {
            size_t cell = FindCell(candidate.entry.name, candidate.hash);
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
}

void IniEntryList::Reserve(size_t count, size_t characters)
{
    text_.Reserve(characters);
    count += entries_.size();
    entries_.reserve(count);
    size_t cells = 16;
    while (cells < count * 2) cells *= 2;
    if (cells > cells_.size()) Rehash(cells);
}

std::vector<const IniEntry*> IniEntryList::InOrder() const
{
    std::vector<const IniEntry*> result;
    result.reserve(Count());
    for (const Slot& slot : entries_) {
        if (!slot.removed) result.push_back(&slot.entry);
    }
    return result;
}

std::vector<const IniEntry*> IniEntryList::SortedByName() const
{
    std::vector<const IniEntry*> result = InOrder();
    // wchar_t is an unsigned 16-bit unit here, so the string order is the code-unit order.
    auto byName = [](const IniEntry* a, const IniEntry* b) { return a->name < b->name; };
    // A loaded file is usually in order already, as saves write it so, with new names added behind;
    // only that tail needs sorting before it is merged in.
    auto tail = std::is_sorted_until(result.begin(), result.end(), byName);
    std::stable_sort(tail, result.end(), byName);
    std::inplace_merge(result.begin(), tail, result.end(), byName);
    return result;
}

size_t IniEntryList::FindCell(std::wstring_view name, size_t hash) const
{
    if (cells_.empty()) return kNone;
    size_t mask = cells_.size() - 1;
    for (size_t cell = hash & mask;; cell = (cell + 1) & mask) {
        uint32_t value = cells_[cell];
        if (value == kEmptyCell) return kNone;
        if (value == kFreedCell) continue;
        const Slot& slot = entries_[value - 1];
        if (slot.hash == hash && slot.entry.name == name) return cell;
    }
}

void IniEntryList::Index(size_t slot)
{
    // At most half the cells are in use, so every probe ends at an empty cell. Freed cells are
    // cleared out first; the table grows only when live names need the room.
    if ((usedCells_ + 1) * 2 > cells_.size()) {
        size_t cells = cells_.empty() ? 16 : cells_.size();
        while ((indexedCount_ + 1) * 2 > cells) cells *= 2;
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
    unusedLength_ += entry.entry.name.size() + entry.entry.value.size();
    entry.entry = IniEntry();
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
            if (!slot.removed) Append(slot.entry);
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
        slot.entry.name = text_.Store(slot.entry.name);
        slot.entry.value = text_.Store(slot.entry.value);
    }
    unusedLength_ = 0;
}
