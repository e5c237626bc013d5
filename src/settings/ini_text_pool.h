#pragma once
// Storage for the names and values of the settings entries: texts are copied into large blocks
// that never move, so thousands of entries cost a handful of allocations, and views of stored
// texts stay valid until the pool is cleared.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IniTextPool {
public:
    // A copy of the text, owned by the pool.
    std::wstring_view Store(std::wstring_view text) { return Store(text, std::wstring_view()); }
    // A copy of the two texts, the second right behind the first, as one text.
    std::wstring_view Store(std::wstring_view first, std::wstring_view second);
    // Takes over a whole text, so that parts of it serve as stored texts without being copied.
    std::wstring_view Keep(std::wstring text);
    // Makes the next block hold at least this many characters, so texts of that total length
    // are stored in one piece.
    void Reserve(size_t characters);
    void Clear();
    // Characters handed out or taken over since the last Clear.
    size_t StoredLength() const { return storedLength_; }

private:
    static constexpr size_t kBlockLength = 16384;

    std::vector<std::unique_ptr<wchar_t[]>> blocks_;
    std::list<std::wstring> keptTexts_;  // a list, so that they never move
    size_t used_ = 0;  // characters used in the last block
    size_t free_ = 0;  // characters left in the last block
    size_t storedLength_ = 0;
};
