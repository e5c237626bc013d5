#include "settings/ini_entry_list.h"

#include <algorithm>

void IniEntryList::Append(const std::wstring& name, const std::wstring& value, IniValueKind kind)
{
    size_t index = entries_.size();
    Slot slot;
    slot.entry.name = name;
    slot.entry.value = value;
    slot.entry.kind = kind;
    entries_.push_back(std::move(slot));
    auto inserted = firstByName_.emplace(name, index);
    if (inserted.second) return;
    // Duplicates only come from a hand-edited file; their chains are short.
    size_t last = inserted.first->second;
    while (entries_[last].nextSameName != kNone) last = entries_[last].nextSameName;
    entries_[last].nextSameName = index;
}

void IniEntryList::Set(const std::wstring& name, const std::wstring& value, IniValueKind kind)
{
    auto found = firstByName_.find(name);
    if (found == firstByName_.end()) {
        Append(name, value, kind);
        return;
    }
    IniEntry& entry = entries_[found->second].entry;
    entry.value = value;
    entry.kind = kind;
}

const IniEntry* IniEntryList::Find(const std::wstring& name) const
{
    auto found = firstByName_.find(name);
    return found == firstByName_.end() ? nullptr : &entries_[found->second].entry;
}

void IniEntryList::RemoveName(const std::wstring& name)
{
    auto found = firstByName_.find(name);
    if (found == firstByName_.end()) return;
    for (size_t index = found->second; index != kNone; index = entries_[index].nextSameName) MarkRemoved(index);
    firstByName_.erase(found);
    CompactIfSparse();
}

void IniEntryList::RemoveNamesStartingWith(const std::wstring& prefix)
{
    for (size_t index = 0; index < entries_.size(); ++index) {
        Slot& slot = entries_[index];
        if (slot.removed || slot.entry.name.compare(0, prefix.size(), prefix) != 0) continue;
        // The first entry of a name comes before its duplicates, so the index entry goes with it.
        auto found = firstByName_.find(slot.entry.name);
        if (found != firstByName_.end() && found->second == index) firstByName_.erase(found);
        MarkRemoved(index);
    }
    CompactIfSparse();
}

void IniEntryList::Clear()
{
    entries_.clear();
    firstByName_.clear();
    removedCount_ = 0;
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
    std::stable_sort(result.begin(), result.end(),
                     [](const IniEntry* a, const IniEntry* b) { return a->name < b->name; });
    return result;
}

void IniEntryList::MarkRemoved(size_t index)
{
    Slot& slot = entries_[index];
    if (slot.removed) return;
    slot.removed = true;
    slot.entry.name.clear();
    slot.entry.value.clear();
    ++removedCount_;
}

// Removed slots are dropped once they make up most of the list, keeping the cost of a deletion
// proportional to what it removes over time.
void IniEntryList::CompactIfSparse()
{
    if (removedCount_ < 64 || removedCount_ * 2 < entries_.size()) return;
    std::vector<Slot> kept;
    kept.swap(entries_);
    firstByName_.clear();
    removedCount_ = 0;
    for (Slot& slot : kept) {
        if (!slot.removed) Append(slot.entry.name, slot.entry.value, slot.entry.kind);
    }
}

