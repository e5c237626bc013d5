#pragma once
// The entries of the portable settings file in the order they were added, with a hashed index of
// each name's first entry, so lookups and writes cost the same with a few entries or many. The
// list keeps its own copies of all names and values.
//
// Each entry takes 24 bytes: the memory of a large file's entries is new to the process when it is
// loaded, and touching new memory (a page fault per page) costs more there than the parsing does.

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // The first entry of the name, if any. Its texts are valid until the list changes.
    std::optional<IniEntry> Find(std::wstring_view name) const;
    // Removes every entry of exactly that name.
    void RemoveName(std::wstring_view name);
    // Removes every entry whose name begins with the prefix.
    void RemoveNamesStartingWith(std::wstring_view prefix);
    void Clear();
    // The text the entries came from held bytes that could not be decoded: the entries are not all
    // its lines, and the file must never be written from them. Cleared by Clear.
    void MarkPartial() { partial_ = true; }
    bool Partial() const { return partial_; }
    // Makes room for this many more entries whose names and values have this total length.
    void Reserve(size_t count, size_t characters);

    size_t Count() const { return entries_.size() - removedCount_; }
    // Positions of the entries, for At: in the order they were added.
    std::vector<uint32_t> InOrder() const;
    // Ascending by name as unsigned UTF-16 code units (a prefix first); entries of one name keep
    // their order.
    std::vector<uint32_t> SortedByName() const;
    // True when nothing was removed and the entries, in the order they were added, are already
    // ascending by name: then positions 0 to Count() - 1 are that order, and no list of positions
    // needs to be made (a large one is new memory, which costs more to touch than to sort).
    bool InNameOrder() const;
    // The entry at a position given by InOrder or SortedByName; valid until the list changes.
    IniEntry At(uint32_t position) const { return entries_[position].Entry(); }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // A name and its value lie in one text, the value a few characters behind the name: right
    // behind it where the list stored the two, or behind "=" and the kind's mark in a line kept
    // from the file. One pointer then serves both, which keeps an entry at 24 bytes.
    static constexpr size_t kMaxValueGap = 7;

    struct Slot {
        const wchar_t* name;
        uint32_t nameLength;
        uint32_t valueLength;
        uint32_t hash;
        uint8_t kind : 2;      // an IniValueKind
        uint8_t valueGap : 3;  // characters between the name's end and the value
        uint8_t indexed : 1;   // the first entry of its name, found through the table
        uint8_t removed : 1;
        uint8_t hasTwins : 1;  // later entries of the same name follow (a hand-edited file)

        std::wstring_view Name() const { return std::wstring_view(name, nameLength); }
        std::wstring_view Value() const { return std::wstring_view(name + nameLength + valueGap, valueLength); }
        IniEntry Entry() const { return IniEntry{Name(), Value(), static_cast<IniValueKind>(kind)}; }
    };

    // Open addressing with linear probing over slot numbers plus one; 0 is an empty cell.
    static constexpr uint32_t kEmptyCell = 0;
    static constexpr uint32_t kFreedCell = 0xFFFFFFFF;

    size_t FindCell(std::wstring_view name, uint32_t hash) const;
    void Index(size_t slot);
    void Rehash(size_t cells);
    void MarkRemoved(size_t slot);
    void CompactIfSparse();
    void CompactText();

    static_assert(sizeof(Slot) <= 24, "an entry takes 24 bytes");
    std::vector<Slot> entries_;
    std::vector<uint32_t> cells_;
    IniTextPool text_;
    size_t usedCells_ = 0;     // indexed names and freed cells together
    size_t indexedCount_ = 0;  // indexed names
    size_t removedCount_ = 0;
    size_t unusedLength_ = 0;  // characters in text_ of removed entries and replaced values
    bool partial_ = false;
};
