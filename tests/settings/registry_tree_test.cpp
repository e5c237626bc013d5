// DeleteKeyTree against the prefix's registry: deep, wide and long-named trees, and the keys around
// them that must survive.

#include "settings/registry_access.h"

#include <gtest/gtest.h>

#include <string>

#include "registry_test_support.h"

namespace {

class DeleteKeyTreeTest : public CleanSettingsTest {};

const std::wstring kProduct = kProductPath;

void CreateThreeLevelsOfThree(const std::wstring& path, int depth)
{
    RawSetString(HKEY_CURRENT_USER, path, L"Value", L"x");
    if (depth == 0) return;
    for (const wchar_t* name : {L"a", L"b", L"c"}) CreateThreeLevelsOfThree(path + L"\\" + name, depth - 1);
}

}  // namespace

TEST_F(DeleteKeyTreeTest, RemovesADeepTreeAndNothingBesideIt)
{
    CreateThreeLevelsOfThree(kProduct + L"\\Tree", 3);
    RawSetString(HKEY_CURRENT_USER, kProduct + L"\\TreeX", L"Value", L"stays");
    RawSetString(HKEY_CURRENT_USER, kProduct, L"Own", L"stays");
    DeleteKeyTree(HKEY_CURRENT_USER, L"Tree");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProduct + L"\\Tree"));
    EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, kProduct + L"\\TreeX", L"Value"));
    EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, kProduct, L"Own"));
}

TEST_F(DeleteKeyTreeTest, RemovesHundredsOfSiblings)
{
    for (int i = 0; i < 600; ++i) {
        RawSetString(HKEY_CURRENT_USER, kProduct + L"\\Wide\\k" + std::to_wstring(i) + L"\\inner", L"", L"x");
    }
    DeleteKeyTree(HKEY_CURRENT_USER, L"Wide");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProduct + L"\\Wide"));
}

TEST_F(DeleteKeyTreeTest, TheEmptyKeyIsTheWholeProductKeyAndAMissingKeyIsNothing)
{
    RawSetString(HKEY_CURRENT_USER, kProduct + L"\\Setup\\Links", L"Desktop", L"1");
    RawSetString(HKEY_CURRENT_USER, kScratchPath, L"Value", L"stays");
    DeleteKeyTree(HKEY_CURRENT_USER, L"NoSuchKey");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kProduct + L"\\Setup\\Links"));
    DeleteKeyTree(HKEY_CURRENT_USER, L"");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kProduct));
    EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, kScratchPath, L"Value"));
    DeleteKeyTree(HKEY_CLASSES_ROOT, L"");  // never the classes root itself
    EXPECT_TRUE(ClassesKeyExists(L".chm"));
}

// Names of the longest legal length and paths far beyond 512 characters. A path cut at some fixed
// length would name the siblings whose names are a prefix or an extension of the cut name.
TEST_F(DeleteKeyTreeTest, LongNamesAndLongPathsDeleteExactlyTheTree)
{
    const std::wstring outer(255, L'a');
    const std::wstring target(250, L'b');
    const std::wstring parent = kProduct + L"\\Long\\" + outer;
    const std::wstring targetPath = parent + L"\\" + target;
    ASSERT_GT(targetPath.size(), 512u);
    for (size_t cut : {200u, 234u, 249u}) RawSetString(HKEY_CURRENT_USER, parent + L"\\" + target.substr(0, cut), L"Value", L"stays");
    RawSetString(HKEY_CURRENT_USER, parent + L"\\" + target + L"x", L"Value", L"stays");
    const std::wstring child1(255, L'c');
    const std::wstring child2(255, L'd');
    RawSetString(HKEY_CURRENT_USER, targetPath + L"\\" + child1 + L"\\" + child2, L"Value", L"x");
    RawSetString(HKEY_CURRENT_USER, targetPath + L"\\" + child2, L"Value", L"x");
    RawSetString(HKEY_CURRENT_USER, targetPath + L"\\" + child1 + L"\\short", L"Value", L"x");

    DeleteKeyTree(HKEY_CURRENT_USER, L"Long\\" + outer + L"\\" + target);

    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, targetPath));
    for (size_t cut : {200u, 234u, 249u}) {
        EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, parent + L"\\" + target.substr(0, cut), L"Value")) << cut;
    }
    EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, parent + L"\\" + target + L"x", L"Value"));
}
