// DeleteKeyTree against the prefix's registry: deep, wide and long-named trees, and the keys around
// them that must survive.

#include "settings/registry_access.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <string>
#include <vector>

#include "registry_test_support.h"
#include "settings/registry_tree.h"
#include "util/unique_resource.h"

namespace {

class DeleteKeyTreeTest : public CleanSettingsTest {};

const std::wstring kProduct = kProductPath;

void CreateThreeLevelsOfThree(const std::wstring& path, int depth)
{
    RawSetString(HKEY_CURRENT_USER, path, L"Value", L"x");
    if (depth == 0) return;
    for (const wchar_t* name : {L"a", L"b", L"c"}) CreateThreeLevelsOfThree(path + L"\\" + name, depth - 1);
}

// The name of the current user's key in the system's own registry namespace.
std::wstring UserRegistryPath()
{
    UniqueFileHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::wstring();
    std::vector<BYTE> buffer(512);
    DWORD length = 0;
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &length)) {
        return std::wstring();
    }
    wchar_t* sid = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) return std::wstring();
    std::wstring path = std::wstring(L"\\Registry\\User\\") + sid;
    LocalFree(sid);
    return path;
}

// A registry link at path under root, pointing at the key with the given system name.
bool MakeRegistryLink(HKEY root, const std::wstring& path, const std::wstring& target)
{
    UniqueHkey link;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                          static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool LinkExists(HKEY root, const std::wstring& path)
{
    UniqueHkey key;
    return RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS;
}

// Links left by a failing test go before the fixture's own cleaning, which would follow them.
void RemoveLinkRaw(HKEY root, const std::wstring& path)
{
    using NtDeleteKeyFunction = LONG(WINAPI*)(HANDLE);
    auto deleteKey = reinterpret_cast<NtDeleteKeyFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    UniqueHkey key;
    if (RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, DELETE, key.put()) == ERROR_SUCCESS) {
        deleteKey(key.get());
    }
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

// A link below the key, a link to an ancestor of the key and a key that is a link itself: each link
// goes, and what it points at stays whole.
TEST_F(DeleteKeyTreeTest, RegistryLinksAreDeletedAndNeverFollowed)
{
    const std::wstring user = UserRegistryPath();
    ASSERT_FALSE(user.empty());
    const std::wstring other = kScratchPath + std::wstring(L"\\Other");
    RawSetString(HKEY_CURRENT_USER, other + L"\\Child", L"Value", L"stays");
    RawSetString(HKEY_CURRENT_USER, other, L"Value", L"stays");
    RawSetString(HKEY_LOCAL_MACHINE, kScratchPath, L"Value", L"stays");

    struct Case {
        const wchar_t* key;   // below the product key; the tree that is deleted
        const wchar_t* link;  // below the product key
        std::wstring target;
    };
    const Case cases[] = {
        {L"Tree", L"Tree\\Sub\\ToOther", user + L"\\" + other},
        {L"Tree", L"Tree\\ToMachine", L"\\Registry\\Machine\\" + std::wstring(kScratchPath)},
        {L"Loop", L"Loop\\Sub\\Back", user + L"\\" + kProduct + L"\\Loop"},
        {L"Direct", L"Direct", user + L"\\" + other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.link, c.link + wcslen(c.link)));
        const std::wstring key = kProduct + L"\\" + c.key;
        const std::wstring link = kProduct + L"\\" + c.link;
        if (link != key) RawSetString(HKEY_CURRENT_USER, key, L"Value", L"x");
        ASSERT_TRUE(MakeRegistryLink(HKEY_CURRENT_USER, link, c.target));
        ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, link));  // through the link

        DeleteKeyTree(HKEY_CURRENT_USER, c.key);

        EXPECT_FALSE(LinkExists(HKEY_CURRENT_USER, link));
        EXPECT_FALSE(LinkExists(HKEY_CURRENT_USER, key));
        EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, other + L"\\Child", L"Value"));
        EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, other, L"Value"));
        EXPECT_EQ(L"stays", RawString(HKEY_LOCAL_MACHINE, kScratchPath, L"Value"));
        RemoveLinkRaw(HKEY_CURRENT_USER, link);
    }
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kProduct));
}

// Under the merged classes root a key that exists per user and per machine shows one copy at a
// time; Wine has no merged view, so the opener here shows the two copies one after the other.
TEST_F(DeleteKeyTreeTest, PassesGoOnWhileTheKeyStillOpens)
{
    const std::wstring userCopy = kScratchPath + std::wstring(L"\\UserCopy");
    const std::wstring machineCopy = kScratchPath + std::wstring(L"\\MachineCopy");
    for (const std::wstring& copy : {userCopy, machineCopy}) {
        RawSetString(HKEY_CURRENT_USER, copy + L"\\shell\\open", L"Value", L"x");
    }
    RawSetString(HKEY_CURRENT_USER, kScratchPath, L"Value", L"stays");
    int opened = 0;
    DeleteKeyTreePasses([&](UniqueHkey& key) {
        for (const std::wstring& copy : {userCopy, machineCopy}) {
            if (RegOpenKeyExW(HKEY_CURRENT_USER, copy.c_str(), REG_OPTION_OPEN_LINK, KEY_READ | DELETE, key.put()) ==
                ERROR_SUCCESS) {
                ++opened;
                return true;
            }
        }
        return false;
    });
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, userCopy));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, machineCopy));
    EXPECT_EQ(2, opened);
    EXPECT_EQ(L"stays", RawString(HKEY_CURRENT_USER, kScratchPath, L"Value"));
}
