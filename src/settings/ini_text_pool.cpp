#include "settings/ini_text_pool.h"

#include <algorithm>
#include <utility>

std::wstring_view IniTextPool::Store(std::wstring_view text)
{
    if (text.empty()) return std::wstring_view();
    if (text.size() > free_) Reserve(text.size());
    wchar_t* place = blocks_.back().get() + used_;
    std::copy(text.begin(), text.end(), place);
    used_ += text.size();
    free_ -= text.size();
    storedLength_ += text.size();
    return std::wstring_view(place, text.size());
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
