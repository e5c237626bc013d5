/*
 * Checks StringList as a queue of wide strings. Add and AddPacked append to it, Next hands the
 * strings out in the order they were added, and Reset or TakePacked empty it so that later adds
 * start over.
 */
#include "util/string_list.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringList, YieldsStringsInOrderWithNullAsEmpty)
{
    StringList list;
    list.Add(L"a");
    // A null pointer is kept as an entry and read back later as an empty string.
    list.Add(nullptr);
    list.Add(L"b");
    EXPECT_EQ(3u, list.Count());

    const wchar_t* text = nullptr;
    ASSERT_TRUE(list.Next(text));
    EXPECT_STREQ(L"a", text);
    ASSERT_TRUE(list.Next(text));
    EXPECT_STREQ(L"", text);
    ASSERT_TRUE(list.Next(text));
    EXPECT_STREQ(L"b", text);
    EXPECT_FALSE(list.Next(text));
    // At the end, Next also clears its output instead of only returning false.
    EXPECT_EQ(nullptr, text);
}

TEST(StringList, ResetEmptiesEverything)
{
    StringList list;
    list.Add(L"x");
    list.Reset();
    EXPECT_EQ(0u, list.Count());
    const wchar_t* text = nullptr;
    EXPECT_FALSE(list.Next(text));
    list.Add(L"y");
    ASSERT_TRUE(list.Next(text));
    EXPECT_STREQ(L"y", text);
}

TEST(StringList, PackedStringsFollowThoseAlreadyThere)
{
    StringList list;
    // The count 3 splits the six characters at each null into a, an empty string and bc.
    list.AddPacked(std::wstring(L"a\0\0bc\0", 6), 3);
    list.AddPacked(std::wstring(L"d\0", 2), 1);
    list.Add(L"e");
    EXPECT_EQ(5u, list.Count());
    const wchar_t* expected[] = {L"a", L"", L"bc", L"d", L"e"};
    const wchar_t* text = nullptr;
    for (const wchar_t* want : expected) {
        ASSERT_TRUE(list.Next(text));
        EXPECT_STREQ(want, text);
    }
    EXPECT_FALSE(list.Next(text));
}

TEST(StringList, TakingThePackedStringsEmptiesTheList)
{
    StringList list;
    list.Add(L"a");
    list.Add(L"bc");
    // Each string keeps its own null after it, which gives five characters.
    EXPECT_EQ(std::wstring(L"a\0bc\0", 5), list.TakePacked());
    EXPECT_EQ(0u, list.Count());
    const wchar_t* text = nullptr;
    EXPECT_FALSE(list.Next(text));
    list.Add(L"d");
    ASSERT_TRUE(list.Next(text));
    EXPECT_STREQ(L"d", text);
}
