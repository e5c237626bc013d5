// The registry helpers without a portable settings file: everything lands in the prefix's registry.

#include "settings/registry_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry_test_support.h"
#include "settings/product_key.h"

namespace {

class RegistryValues : public CleanSettingsTest {};

// Full path of Setup\\Links under the user root, for raw reads that check what the helpers wrote
// through the relative key Setup\\Links.
const std::wstring kLinksPath = std::wstring(kProductPath) + L"\\Setup\\Links";

}  // namespace

// Runs without the settings fixture. The cases give the rules: a key without a leading backslash
// is appended to the product path under the user and machine roots, and an empty key gives the
// product path itself. A leading backslash makes the key absolute and is dropped. Under the
// classes root the key comes back as given, backslash included.
TEST(ProductKeyPath, ComposesRelativeAbsoluteAndClassKeys)
{
    struct Case {
        HKEY root;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {HKEY_CURRENT_USER, L"", L"Software\\Korvid"},
        {HKEY_LOCAL_MACHINE, L"Setup\\Links", L"Software\\Korvid\\Setup\\Links"},
        {HKEY_LOCAL_MACHINE, L"\\Software\\RegisteredApplications", L"Software\\RegisteredApplications"},
        {HKEY_CLASSES_ROOT, L"Korvid.ZIP\\shell", L"Korvid.ZIP\\shell"},
        {HKEY_CLASSES_ROOT, L"\\odd", L"\\odd"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ProductKeyPath(c.root, c.key)) << c.key;
}

TEST_F(RegistryValues, WriteStringCreatesTheWholePathAndStoresTheTerminator)
{
    EXPECT_EQ(ERROR_SUCCESS, WriteString(HKEY_CURRENT_USER, L"Setup\\Links", L"Desktop", L"1"));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, kLinksPath, L"Desktop", type, data));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // In UTF-16 little-endian, "1" is the bytes 0x31 0x00, and the terminator adds two zero bytes,
    // four in all.
    EXPECT_EQ((std::vector<BYTE>{'1', 0, 0, 0}), data);
}

TEST_F(RegistryValues, AbsoluteKeysLeaveTheProductKeyAlone)
{
    // The leading backslash makes kScratchPath absolute, so the value lands at kScratchPath itself
    // and no product key appears under the machine root.
    EXPECT_EQ(ERROR_SUCCESS, WriteString(HKEY_LOCAL_MACHINE, std::wstring(L"\\") + kScratchPath, L"Korvid",
                                         L"Software\\Korvid\\Capabilities"));
    EXPECT_EQ(L"Software\\Korvid\\Capabilities", RawString(HKEY_LOCAL_MACHINE, kScratchPath, L"Korvid"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProductPath));
}

TEST_F(RegistryValues, DwordsRoundTripAndReadDwordUserIgnoresTheType)
{
    EXPECT_EQ(ERROR_SUCCESS, WriteDwordUser(L"Setup", L"Number", 0xFFFFFFFF));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, std::wstring(kProductPath) + L"\\Setup", L"Number", type, data));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    EXPECT_EQ(4u, data.size());
    EXPECT_EQ(0xFFFFFFFFu, ReadDwordUser(L"Setup", L"Number", 7));

    // "1" with its terminator is exactly four bytes; a longer string does not fit the DWORD buffer.
    WriteStringUser(L"Setup", L"Short", L"1");
    WriteStringUser(L"Setup", L"Long", L"12");
    // The four stored bytes 0x31 0 0 0, read as a little-endian DWORD, give 0x31, the character
    // code of "1" and not the number one. The six bytes of "12" do not fit, so the default 7 comes
    // back.
    EXPECT_EQ(0x31u, ReadDwordUser(L"Setup", L"Short", 7));
    EXPECT_EQ(7u, ReadDwordUser(L"Setup", L"Long", 7));
    EXPECT_EQ(7u, ReadDwordUser(L"Setup", L"Missing", 7));
    EXPECT_EQ(7u, ReadDwordUser(L"NoSuchKey", L"Number", 7));
}

TEST_F(RegistryValues, ReadStringFallsBackToTheDefaultOnEveryFailure)
{
    // 200 characters need a capacity of 201 with the terminator; the cases put the capacity below
    // that, at the bare length, and one past it.
    const std::wstring value(200, L'v');
    WriteStringUser(L"Setup", L"Long", value);
    struct Case {
        const wchar_t* key;
        const wchar_t* name;
        size_t capacity;
        const wchar_t* defaultValue;
        bool expectedResult;
        std::wstring expectedText;
    } cases[] = {
        {L"Setup", L"Long", 80, L"dflt", false, L"dflt"},  // does not fit
        {L"Setup", L"Long", 201, L"dflt", true, value},
        {L"Setup", L"Long", 200, L"dflt", false, L"dflt"},  // the terminator does not fit
        {L"Setup", L"Missing", 80, L"dflt", false, L"dflt"},
        {L"NoSuchKey", L"Long", 80, L"dflt", false, L"dflt"},
        {L"Setup", L"Missing", 3, L"dflt", false, L"df"},  // the default is cut to fit
    };
    // Prefilling with '#' means a case passes only if ReadString wrote the expected text and its
    // terminator; the default cut to capacity 3 must still read "df" followed by a zero.
    for (const Case& c : cases) {
        std::vector<wchar_t> buffer(c.capacity, L'#');
        EXPECT_EQ(c.expectedResult, ReadString(HKEY_CURRENT_USER, c.key, c.name, buffer.data(), c.capacity,
                                               c.defaultValue))
            << c.name << " " << c.capacity;
        EXPECT_TRUE(c.expectedText == buffer.data()) << c.name << " " << c.capacity;
    }
}

TEST_F(RegistryValues, ReadStringValueReadsLongValuesWhole)
{
    const std::wstring value(5000, L'x');
    WriteStringUser(L"Paths", L"Big", value);
    std::wstring out;
    EXPECT_TRUE(ReadStringValueUser(L"Paths", L"Big", out, L""));
    EXPECT_TRUE(out == value) << out.size();
    // ValueLength counts characters including the terminator: 5000 + 1 = 5001. A missing value
    // gives 0.
    EXPECT_EQ(5001u, ValueLength(HKEY_CURRENT_USER, L"Paths", L"Big"));
    EXPECT_FALSE(ReadStringValueUser(L"Paths", L"Missing", out, L"fallback"));
    EXPECT_EQ(L"fallback", out);
    EXPECT_EQ(0u, ValueLength(HKEY_CURRENT_USER, L"Paths", L"Missing"));

    // ReadStringUser takes a buffer of kUserStringCapacity characters and no explicit default.
    // With nothing stored it returns false, yet the test expects the buffer to hold "*.iso" for
    // this name.
    wchar_t mask[kUserStringCapacity];
    EXPECT_FALSE(ReadStringUser(L"Setup", L"AlwaysArc", mask));
    EXPECT_EQ(std::wstring(L"*.iso"), mask);
}

TEST_F(RegistryValues, TheThirtyTwoBitViewTakesWritesReadsAndKeyDeletions)
{
    // The 32-bit view's copy of the Setup key as seen from the own view of the machine root; raw
    // checks read it here to see where a Wow32 call went.
    const std::wstring wowPath = L"Software\\Wow6432Node\\Korvid\\Setup";
    EXPECT_EQ(ERROR_SUCCESS, WriteString(HKEY_LOCAL_MACHINE, L"Setup", L"Where", L"32", RegistryView::Wow32));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, wowPath, L"Where"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kProductPath) + L"\\Setup"));
    wchar_t buffer[16];
    EXPECT_TRUE(ReadString(HKEY_LOCAL_MACHINE, L"Setup", L"Where", buffer, 16, L"", RegistryView::Wow32));
    EXPECT_EQ(std::wstring(L"32"), buffer);
    // A call that names no view works in the own one, whatever an earlier call named.
    EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, L"Setup", L"Where", buffer, 16, L""));

    // Given the Wow32 view, DeleteKey removes the key from that view.
    DeleteKey(HKEY_LOCAL_MACHINE, L"Setup", RegistryView::Wow32);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, wowPath));
}

TEST_F(RegistryValues, DeleteValueWorksInTheViewItIsGiven)
{
    // The same value name is set in both views, "64" in the own one and "32" through
    // KEY_WOW64_32KEY, so each DeleteValue below can be seen to touch only its own view.
    RawSetString(HKEY_LOCAL_MACHINE, std::wstring(kProductPath) + L"\\Setup", L"Both", L"64");
    RawSetString(HKEY_LOCAL_MACHINE, std::wstring(kProductPath) + L"\\Setup", L"Both", L"32", KEY_WOW64_32KEY);
    DeleteValue(HKEY_LOCAL_MACHINE, L"Setup", L"Both");
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, std::wstring(kProductPath) + L"\\Setup", L"Both"));
    EXPECT_EQ(L"32", RawString(HKEY_LOCAL_MACHINE, std::wstring(kProductPath) + L"\\Setup", L"Both", KEY_WOW64_32KEY));
    DeleteValue(HKEY_LOCAL_MACHINE, L"Setup", L"Both", RegistryView::Wow32);
    EXPECT_EQ(L"<missing>", RawString(HKEY_LOCAL_MACHINE, std::wstring(kProductPath) + L"\\Setup", L"Both", KEY_WOW64_32KEY));
    DeleteValue(HKEY_LOCAL_MACHINE, L"NoSuchKey", L"Both");  // a missing key is no error
}

TEST_F(RegistryValues, DeleteKeyKeepsAKeyWithSubkeys)
{
    // MenuItems gets a subkey Sub, while Leaf gets only a value. DeleteKey removes the leaf key
    // but leaves the key with a subkey, and that subkey's value, in place.
    WriteStringUser(L"Setup\\MenuItems\\Sub", L"X", L"1");
    WriteStringUser(L"Setup\\Leaf", L"X", L"1");
    DeleteKey(HKEY_CURRENT_USER, L"Setup\\MenuItems");
    DeleteKey(HKEY_CURRENT_USER, L"Setup\\Leaf");
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, std::wstring(kProductPath) + L"\\Setup\\MenuItems\\Sub", L"X"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kProductPath) + L"\\Setup\\Leaf"));
}

TEST_F(RegistryValues, ClassesKeyExistsAsksTheClassesRoot)
{
    RawSetString(HKEY_CLASSES_ROOT, L"KorvidTest.Class", L"", L"x");
    EXPECT_TRUE(ClassesKeyExists(L"KorvidTest.Class"));
    RawDeleteTree(HKEY_CLASSES_ROOT, L"KorvidTest.Class");
    EXPECT_FALSE(ClassesKeyExists(L"KorvidTest.Class"));
}
