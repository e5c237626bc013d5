#pragma once
// The entries of the portable settings file in the order they were added, with a hashed index of
// each name's first entry, so lookups and writes cost the same with a few entries or many. The
// list keeps its own copies of all names and values.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/ini_entry.h"
#include "settings/ini_text_pool.h"

class IniEntryList {
public:
    // Adds a copy at the end; an entry with a name already present stays behind the earlier ones.
    void Append(const IniEntry& entry);
    // Takes over a text, such as a whole file's, for entries to be added with AppendKept; gives
    // where the text now lies.
    std::wstring_view KeepText(std::wstring text);
    // Like Append, for an entry whose name and value are parts of a text given to KeepText.
    void AppendKept(const IniEntry& entry);
    // Replaces value and kind of the first entry of the name in place, or appends a new entry.
    void Set(std::wstring_view name, std::wstring_view value, IniValueKind kind);
    // The first entry of the name, or null. Valid until the list changes.
    const IniEntry* Find(std::wstring_view name) const;
    // Removes every entry of exactly that name.
    void RemoveName(std::wstring_view name);
    // Removes every entry whose name begins with the prefix.
    void RemoveNamesStartingWith(std::wstring_view prefix);
    void Clear();
    // Makes room for this many more entries whose names and values have this total length.
    void Reserve(size_t count, size_t characters);

    size_t Count() const { return entries_.size() - removedCount_; }
    // The entries in the order they were added.
    std::vector<const IniEntry*> InOrder() const;
    // Ascending by name as unsigned UTF-16 code units (a prefix first); entries of one name keep
    // their order.
    std::vector<const IniEntry*> SortedByName() const;

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Slot {
        IniEntry entry;
        size_t hash = 0;
        size_t nextSameName = kNone;  // the next entry of this name, in order
        bool indexed = false;         // the first entry of its name, found through the table
        bool removed = false;
    };

    // Open addressing with linear probing over slot numbers plus one; 0 is an empty cell.
    static constexpr uint32_t kEmptyCell = 0;
    static constexpr uint32_t kFreedCell = 0xFFFFFFFF;

    size_t FindCell(std::wstring_view name, size_t hash) const;
    void Index(size_t slot);
    void Rehash(size_t cells);
    void MarkRemoved(size_t slot);
    void CompactIfSparse();
    void CompactText();

    std::vector<Slot> entries_;
    std::vector<uint32_t> cells_;
    IniTextPool text_;
    size_t usedCells_ = 0;     // indexed names and freed cells together
    size_t indexedCount_ = 0;  // indexed names
    size_t removedCount_ = 0;
    size_t unusedLength_ = 0;  // characters in text_ of removed entries and replaced values
};
