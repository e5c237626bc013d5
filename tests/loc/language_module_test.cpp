/*
 * Tests where texts, dialogs, the icon and the reading direction come from: a language file, a
 * language module kbxlng.dll beside the program, or the program's own resources. LoadAll loads the
 * module first and the file after it, and the expected texts show which source answers. The
 * module, the language table and the process layout are process-wide, so Reset frees the module,
 * deletes its copy, empties the table and sets left-to-right layout, both after each test and
 * before each case of a loop. MessageCache objects are local to a test, while GetMessageText
 * serves from a cache shared by the whole program.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "loc/language_module.h"
#include "loc/language_table.h"
#include "loc/message_cache.h"
#include "loc/message_key_order.h"
#include "loc/message_key_table.h"
#include "loc/message_lookup.h"
#include "loc_test_files.h"
#include "resource_ids.h"

namespace {

// An id that no source has a text for; lookups give an empty string.
const uint32_t kUnknownId = 4999;

// Puts a test language module (or none) beside the test program and an optional language file
// into a scratch folder; everything, including the process-wide state, is put back afterwards.
class LanguageModuleTest : public testing::Test {
protected:
    void TearDown() override { Reset(); }

    static void Reset()
    {
        FreeLanguageModule();
        DeleteFileW(ModulePath().c_str());
        GetLanguageTable() = LanguageTable();
        SetProcessDefaultLayout(0);
    }

    static std::wstring ModulePath() { return ExecutableSiblingPath(L"kbxlng.dll"); }

    // Copies fixtures\kbxlng_<variant>.dll over any earlier copy, since the copy does not fail if
    // the file exists.
    void UseModule(const wchar_t* variant)
    {
        std::wstring fixture = ExecutableSiblingPath(std::wstring(L"fixtures\\kbxlng_") + variant + L".dll");
        ASSERT_TRUE(CopyFileW(fixture.c_str(), ModulePath().c_str(), FALSE));
    }

    // With no body no file is written, so LoadLanguage gets a path that does not exist and the
    // texts fall back. Otherwise the marker line goes before the body and the file is written as
    // UTF-16.
    void LoadAll(const std::wstring& languageBody = std::wstring())
    {
        LoadLanguageModule(GetModuleHandleW(nullptr));
        std::wstring path = folder_.File(L"uninstall.lng");
        if (!languageBody.empty()) {
            ASSERT_TRUE(WriteBytes(path, Utf16Bytes(L"***messages***\r\n" + languageBody)));
        }
        LoadLanguage(path);
    }

    static std::wstring Text(uint32_t id)
    {
        wchar_t buffer[2048];
        return LoadMessageText(id, buffer, 2048);
    }

    // Builds the named dialog from LanguageModule() with a procedure that handles nothing, reads
    // its caption and destroys it; "<no dialog>" marks a failed creation.
    static std::wstring DialogCaption(const wchar_t* name)
    {
        HWND dialog = CreateDialogParamW(LanguageModule(), name, nullptr,
                                         [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        if (dialog == nullptr) return L"<no dialog>";
        wchar_t caption[256] = L"";
        GetWindowTextW(dialog, caption, 256);
        DestroyWindow(dialog);
        return caption;
    }

    ScratchFolder folder_;
};

TEST_F(LanguageModuleTest, WithoutModuleEverythingComesFromTheProgram)
{
    LoadAll();
    EXPECT_EQ(LanguageModule(), GetModuleHandleW(nullptr));
    EXPECT_EQ(Text(IDS_UNINSTTITLE), L"Korvid setup");
    // kUnknownId has no text anywhere and comes back empty rather than failing.
    EXPECT_EQ(Text(kUnknownId), L"");
    EXPECT_EQ(LoadProgramIcon(), LoadIconW(GetModuleHandleW(nullptr), L"KBXICON"));
    EXPECT_NE(LoadProgramIcon(), nullptr);
    EXPECT_FALSE(GetLanguageTable().IsRightToLeft());
}

TEST_F(LanguageModuleTest, TextsComeFromFileThenModuleThenProgram)
{
    UseModule(L"plain");
    // IDS_UNINSTALLCOMPLETED has a line but no text after its name.
    LoadAll(L"IDS_UNINSTTITLE File title\r\nIDS_UNINSTALLCOMPLETED\r\n");
    EXPECT_NE(LanguageModule(), GetModuleHandleW(nullptr));
    EXPECT_EQ(Text(IDS_UNINSTTITLE), L"File title");
    EXPECT_EQ(Text(IDS_KORVIDHELP), L"Module help");
    EXPECT_EQ(Text(IDS_UNINSTALLKBX), L"Uninstall Korvid");
    EXPECT_EQ(Text(kUnknownId), L"");
    // A line without a separator is no entry, so the text comes from the resources.
    EXPECT_EQ(Text(IDS_UNINSTALLCOMPLETED), L"Korvid has been removed from your computer.");
}

TEST_F(LanguageModuleTest, DialogsAndIconComeFromTheModule)
{
    UseModule(L"plain");
    LoadAll();
    EXPECT_EQ(DialogCaption(L"SETUPDLG"), L"Module setup");
    EXPECT_EQ(DialogCaption(L"DONEDLG"), L"Module done");
    EXPECT_EQ(DialogCaption(L"SETUPCONTEXTITEMS"), L"Module context items");
    HICON icon = LoadProgramIcon();
    EXPECT_NE(icon, nullptr);
    EXPECT_NE(icon, LoadIconW(GetModuleHandleW(nullptr), L"KBXICON"));
}

// The rtl fixture yields no icon, so LoadProgramIcon falls back to the program's KBXICON.
TEST_F(LanguageModuleTest, IconFallsBackToTheProgram)
{
    UseModule(L"rtl");
    LoadAll();
    EXPECT_NE(LanguageModule(), GetModuleHandleW(nullptr));
    EXPECT_EQ(LoadProgramIcon(), LoadIconW(GetModuleHandleW(nullptr), L"KBXICON"));
}

// The module's marker turns right to left on whatever the file says; without it the file's
// direction line decides.
TEST_F(LanguageModuleTest, DirectionComesFromTheModulesMarkerElseTheFile)
{
    struct Case {
        const wchar_t* module;
        const wchar_t* languageBody;
        bool rightToLeft;
    } cases[] = {
        {L"rtl", L":DIRECTION LTR\r\nIDS_A a\r\n", true},
        {L"plain", L":DIRECTION RTL\r\n", true},
        {L"plain", L":DIRECTION ltr\r\nIDS_A a\r\n", false},
    };
    for (const Case& c : cases) {
        const std::string trace = std::string(c.module, c.module + wcslen(c.module)) + " module, file " +
                                  std::string(c.languageBody, c.languageBody + wcslen(c.languageBody));
        SCOPED_TRACE(trace);
        Reset();
        UseModule(c.module);
        LoadAll(c.languageBody);
        EXPECT_EQ(c.rightToLeft, GetLanguageTable().IsRightToLeft());
        // Starts at a value that is neither expected result, so a call that wrote nothing could
        // not pass.
        DWORD layout = 0xFFFF;
        ASSERT_TRUE(GetProcessDefaultLayout(&layout));
        EXPECT_EQ(c.rightToLeft ? static_cast<DWORD>(LAYOUT_RTL) : 0u, layout);
    }
}

// The cache holds its own copies: after the module is freed, the pointer handed out earlier is
// handed out again with the same text.
TEST_F(LanguageModuleTest, FreeingTheModuleKeepsCachedTexts)
{
    UseModule(L"plain");
    LoadAll();
    MessageCache cache;
    const wchar_t* before = cache.Get(IDS_UNINSTTITLE);
    EXPECT_EQ(std::wstring(before), L"Module title");

    // Freeing twice is harmless: both times the program module takes the module's place.
    FreeLanguageModule();
    EXPECT_EQ(LanguageModule(), GetModuleHandleW(nullptr));
    FreeLanguageModule();
    EXPECT_EQ(LanguageModule(), GetModuleHandleW(nullptr));
    // The released file can now be deleted, as the uninstaller does.
    EXPECT_TRUE(DeleteFileW(ModulePath().c_str()));

    EXPECT_EQ(cache.Get(IDS_UNINSTTITLE), before);
    EXPECT_EQ(std::wstring(before), L"Module title");
    // Asked for only after the module is freed, this id gets the program's text, not the module's
    // "Module help".
    EXPECT_EQ(std::wstring(cache.Get(IDS_KORVIDHELP)), L"Korvid help");
    EXPECT_EQ(DialogCaption(L"SETUPDLG"), L"<no dialog>");
}

TEST_F(LanguageModuleTest, MessageKeysAreFoundInTheStringSectionOnly)
{
    LoadAll(L"IDS_A a\r\n");
    // Every string-section row maps its id back to exactly its own key.
    for (const MessageKeyRow& row : kMessageKeyTable) {
        if (row.key[0] != 's') continue;
        char key[kMessageKeyCapacity] = "";
        EXPECT_TRUE(FindMessageKey(row.id, key)) << row.key;
        EXPECT_STREQ(key, row.key);
    }
    char key[kMessageKeyCapacity] = "";
    // 5103 is also a control of the completion dialog; 1 and 9 are dialog buttons only.
    ASSERT_TRUE(FindMessageKey(5103, key));
    EXPECT_STREQ(key, "s:IDS_KBXHELP");
    EXPECT_FALSE(FindMessageKey(IDOK, key));
    EXPECT_FALSE(FindMessageKey(IDHELP, key));
    EXPECT_FALSE(FindMessageKey(0, key));
    EXPECT_FALSE(FindMessageKey(kUnknownId, key));
}

// Without language entries no key is found, and the output buffer is left untouched.
TEST_F(LanguageModuleTest, MessageKeysNeedLanguageEntries)
{
    LoadAll();
    char key[kMessageKeyCapacity] = "untouched";
    EXPECT_FALSE(FindMessageKey(IDS_UNINSTTITLE, key));
    EXPECT_STREQ(key, "untouched");
}

// 3000 characters are cut to 2047, which leaves room for the zero in a 2048-unit buffer. Repeated
// Gets return the same pointer, the empty text of an unknown id included.
TEST_F(LanguageModuleTest, CacheKeepsOnePointerPerIdAndCutsLongTexts)
{
    LoadAll(L"IDS_UNINSTTITLE " + std::wstring(3000, L'x') + L"\r\n");
    MessageCache cache;
    const wchar_t* first = cache.Get(IDS_UNINSTTITLE);
    EXPECT_EQ(std::wstring(first), std::wstring(2047, L'x'));
    EXPECT_EQ(cache.Get(IDS_UNINSTTITLE), first);
    const wchar_t* unknown = cache.Get(kUnknownId);
    EXPECT_EQ(std::wstring(unknown), L"");
    EXPECT_EQ(cache.Get(kUnknownId), unknown);
}

// After TearDown, Get serves from a ring of buffers, so a pointer holds its text only until the
// ring comes round again. The pointer handed out before TearDown is not handed out again.
TEST_F(LanguageModuleTest, TornDownCacheServesFromEightBuffers)
{
    LoadAll(L"IDS_UNINSTTITLE " + std::wstring(3000, L'x') + L"\r\n");
    MessageCache cache;
    const wchar_t* inService = cache.Get(IDS_KORVIDHELP);
    cache.TearDown();

    const wchar_t* ring[9];
    for (int i = 0; i < 9; ++i) ring[i] = cache.Get(i == 0 ? IDS_UNINSTTITLE : IDS_KORVIDHELP);
    // The first eight Gets use eight different buffers, and the ninth reuses the first, which now
    // holds IDS_KORVIDHELP's text.
    for (int i = 1; i < 8; ++i) EXPECT_NE(ring[i], ring[0]);
    EXPECT_EQ(ring[8], ring[0]);
    EXPECT_NE(cache.Get(IDS_KORVIDHELP), inService);
    EXPECT_EQ(std::wstring(ring[8]), L"Korvid help");
    // In the ring a long text is cut to 1023 units, shorter than the 2047 the cache gives before
    // TearDown.
    EXPECT_EQ(std::wstring(cache.Get(IDS_UNINSTTITLE)), std::wstring(1023, L'x'));
}

TEST_F(LanguageModuleTest, ProcessWideLookupAnswersTheSwitchesText)
{
    // The process-wide cache is shared by the whole test program; ask only for a text that is the
    // same in every test: one without any language source but the program's own.
    const wchar_t* text = GetMessageText(IDS_UNINSTALLCOMPLETED);
    EXPECT_EQ(std::wstring(text), L"Korvid has been removed from your computer.");
    // The same pointer twice: the shared cache keeps one copy per id.
    EXPECT_EQ(GetMessageText(IDS_UNINSTALLCOMPLETED), text);
}

}  // namespace
