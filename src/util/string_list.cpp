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
    if (text) buffer_.insert(buffer_.end(), text, text + length);
    buffer_.push_back(0);
    ++count_;
}

bool StringList::Next(const wchar_t*& text)
{
    if (readPosition_ >= buffer_.size()) {
        text = nullptr;
        return false;
    }
    text = buffer_.data() + readPosition_;
    readPosition_ += wcslen(text) + 1;
    return true;
}
