/*
 * Turns a translated text into one harmless file name, in this order: forbidden characters are
 * swapped one for one, leading spaces go, overlong text is cut, trailing dots and spaces go, and a
 * device name is guarded.
 */
#include "integration/shortcut_names.h"

#include <cwchar>

#include "fs/second_attempt.h"

namespace {

const size_t kLongestName = 200;

bool IsForbidden(wchar_t c)
{
    return c < 0x20 || wcschr(L"\\/:*?\"<>|", c) != nullptr;
}

void DropTrailingDotsAndSpaces(std::wstring& name)
{
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
}

}  // namespace

std::wstring HarmlessFileName(const std::wstring& text)
{
    std::wstring name;
    name.reserve(text.size());
    for (wchar_t c : text) name.push_back(IsForbidden(c) ? L'_' : c);
    const size_t first = name.find_first_not_of(L' ');
    // A text of spaces only has no first non-space (npos), so the whole name is erased.
    name.erase(0, first == std::wstring::npos ? name.size() : first);
    if (name.size() > kLongestName) {
        // A surrogate pair is not split.
        size_t cut = kLongestName;
        // When the 200th character is a high surrogate, cut becomes 199, so its pair leaves whole
        // rather than half.
        if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) --cut;
        name.resize(cut);
    }
    // Trimming comes after the cut because a cut name may now end in a dot or space.
    DropTrailingDotsAndSpaces(name);
    // "Outside" or ".." made harmless above can still name a device in any folder.
    if (!name.empty() && PlainFormNamesDevice(name)) name.insert(0, 1, L'_');
    return name;
}
