#pragma once
// Strings stored back to back in one buffer, each with its terminator, read back in order.

#include <cstddef>
#include <string>

class StringList {
public:
    void Reset();
    // A null text is stored as an empty one.
    void Add(const wchar_t* text);
    // Adds the first length characters of the text.
    void Add(const wchar_t* text, size_t length);
    // Adds count strings given back to back, each followed by its terminator. The text is taken
    // over as it is when the list is empty.
    void AddPacked(std::wstring&& strings, size_t count);
    // Hands over all strings back to back, each followed by its terminator, and empties the list.
    std::wstring TakePacked();
    // Makes room for this many more characters, terminators included.
    void Reserve(size_t characters) { buffer_.reserve(buffer_.size() + characters); }
    // Points at the next string (valid until the next Add); false and null after the last one.
    bool Next(const wchar_t*& text);
    size_t Count() const { return count_; }

private:
    std::wstring buffer_;  // the strings with their terminators
    size_t count_ = 0;
    size_t readPosition_ = 0;
};
