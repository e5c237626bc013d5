// The version information built into the tool names the same publisher as its entry in the list of
// installed programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "harness/tool_install.h"
#include "util/unique_resource.h"

namespace {

size_t Aligned(size_t offset) { return (offset + 3) & ~size_t(3); }

// Every text value of the version resource's tree (name -> text), read block by block: length,
// value length, type (1 for text), name, then the value and the child blocks, each on a 4-byte
// boundary.
void ReadTexts(const BYTE* base, size_t offset, size_t end, std::map<std::wstring, std::wstring>& texts)
{
    while (offset + 6 <= end) {
        const WORD length = *reinterpret_cast<const WORD*>(base + offset);
        const WORD valueLength = *reinterpret_cast<const WORD*>(base + offset + 2);
        const WORD type = *reinterpret_cast<const WORD*>(base + offset + 4);
        if (length < 6 || offset + length > end) return;
        const size_t blockEnd = offset + length;
        const wchar_t* name = reinterpret_cast<const wchar_t*>(base + offset + 6);
        const std::wstring key(name);
        size_t at = Aligned(offset + 6 + (key.size() + 1) * sizeof(wchar_t));
        if (type == 1 && valueLength > 0) {
            texts[key] = reinterpret_cast<const wchar_t*>(base + at);
            at = Aligned(at + valueLength * sizeof(wchar_t));
        } else {
            at = Aligned(at + valueLength);
        }
        if (at < blockEnd) ReadTexts(base, at, blockEnd, texts);
        offset = Aligned(blockEnd);
    }
}

std::map<std::wstring, std::wstring> VersionTexts(const std::wstring& program)
{
    std::map<std::wstring, std::wstring> texts;
    UniqueModule module(LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return texts;
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (!found) return texts;
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module.get(), found)));
    if (bytes) ReadTexts(bytes, 0, SizeofResource(module.get(), found), texts);
    return texts;
}

}  // namespace

TEST(VersionInfo, NamesTheEntrysPublisherAndACopyright)
{
    const std::map<std::wstring, std::wstring> texts = VersionTexts(harness::BuiltToolPath());
    ASSERT_TRUE(texts.count(L"ProductName")) << "no version resource read";
    EXPECT_EQ(L"Korvid", texts.at(L"ProductName"));
    // "Publisher" of the entry in the list of installed programs.
    ASSERT_TRUE(texts.count(L"CompanyName"));
    EXPECT_EQ(L"Pellaris", texts.at(L"CompanyName"));
    ASSERT_TRUE(texts.count(L"LegalCopyright"));
    EXPECT_NE(std::wstring::npos, texts.at(L"LegalCopyright").find(L"Pellaris"));
    EXPECT_EQ(L"Uninstall.exe", texts.at(L"OriginalFilename"));
}
