/*
 * Copies entry texts into blocks that are never reallocated, and takes over whole texts without
 * copying them. A new block is started only when the last one lacks room, so views handed out
 * earlier stay valid until Clear.
 */
#include "settings/ini_text_pool.h"

#include <algorithm>
#include <utility>

std::wstring_view IniTextPool::Store(std::wstring_view first, std::wstring_view second)
{
    const size_t length = first.size() + second.size();
    // This return comes before blocks_.back(), which would have no block to read before the first
    // Reserve.
    if (length == 0) return std::wstring_view();
    if (length > free_) Reserve(length);
    wchar_t* place = blocks_.back().get() + used_;
    std::copy(second.begin(), second.end(), std::copy(first.begin(), first.end(), place));
    used_ += length;
    free_ -= length;
    storedLength_ += length;
    return std::wstring_view(place, length);
}

std::wstring_view IniTextPool::Keep(std::wstring text)
{
    storedLength_ += text.size();
    keptTexts_.push_back(std::move(text));
    return keptTexts_.back();
}

void IniTextPool::Reserve(size_t characters)
{
    if (characters <= free_) return;
    // Room left in the previous block is given up, never reused.
    size_t length = std::max(characters, kBlockLength);
    blocks_.emplace_back(new wchar_t[length]);
    used_ = 0;
    free_ = length;
}

void IniTextPool::Clear()
{
    blocks_.clear();
    keptTexts_.clear();
    used_ = 0;
    free_ = 0;
    storedLength_ = 0;
}
