/*
 * Holds the strings as one wide string with a terminator after each, plus a count and a read
 * position that Next advances; Reset and TakePacked clear all three.
 */
#include "util/string_list.h"

#include <cwchar>

void StringList::Reset()
{
    buffer_.clear();
    count_ = 0;
    readPosition_ = 0;
}

void StringList::Add(const wchar_t* text) { Add(text, text ? wcslen(text) : 0); }

void StringList::Add(const wchar_t* text, size_t length)
{
    if (text) buffer_.append(text, length);
    buffer_.push_back(0);
    ++count_;
}

void StringList::AddPacked(std::wstring&& strings, size_t count)
{
    if (buffer_.empty()) {
        buffer_ = std::move(strings);
    } else {
        buffer_ += strings;
    }
    count_ += count;
}

std::wstring StringList::TakePacked()
{
    std::wstring strings = std::move(buffer_);
    Reset();
    return strings;
}

bool StringList::Next(const wchar_t*& text)
{
    if (readPosition_ >= buffer_.size()) {
        text = nullptr;
        return false;
    }
    text = buffer_.data() + readPosition_;
    // Skips the text and its terminator: for "ab" then "c" the position goes 0, 3, 5, and at 5,
    // the buffer's size, the next call fails.
    readPosition_ += wcslen(text) + 1;
    return true;
}
