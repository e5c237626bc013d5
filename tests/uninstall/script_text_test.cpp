// The text of the self-deleting script and the form in which it names paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "harness/tool_install.h"
#include "uninstall/script_text.h"
#include "uninstall/self_delete_script.h"
#include "uninstall_test_files.h"
#include "util/unique_resource.h"

namespace {

std::wstring Widened(const std::string& ascii)
{
    std::wstring text;
    for (char c : ascii) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return text;
}

// Both paths open one and the same file or folder; the long path is taken exactly as it stands.
bool NameTheSameEntry(const std::wstring& longPath, const std::wstring& otherPath)
{
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::wstring paths[2] = {Raw(longPath), otherPath};
    for (int i = 0; i < 2; ++i) {
        UniqueFileHandle handle(CreateFileW(paths[i].c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info[i])) return false;
    }
    return info[0].nFileIndexLow == info[1].nFileIndexLow && info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber;
}

}  // namespace

TEST(ScriptText, PlainPathsStandAsTheyAreWithPercentDoubled)
{
    struct Case {
        const wchar_t* path;
        const char* bytes;
    } cases[] = {
        {L"C:\\Program Files\\Korvid\\Uninstall.exe", "C:\\Program Files\\Korvid\\Uninstall.exe"},
        {L"C:\\a 50%\\x.txt", "C:\\a 50%%\\x.txt"},
        {L"C:\\%TEMP%\\x.txt", "C:\\%%TEMP%%\\x.txt"},
        {L"C:\\a&b^c!(d)\\x.txt", "C:\\a&b^c!(d)\\x.txt"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_TRUE(ExactScriptPath(c.path, bytes)) << c.path;
        EXPECT_EQ(c.bytes, bytes);
    }
}

TEST(ScriptText, PathsReadBackAsAnotherAreRefused)
{
    // "\u03a9" has no place in code page 1252 (best fit would write "O"); "\u00e9" has one, but the
    // interpreter reads that byte in the OEM code page, where it is another letter; a quote or a
    // line break would change the command.
    for (const wchar_t* path : {L"C:\\\u03a9mega\\x.txt", L"C:\\caf\u00e9\\x.txt", L"C:\\a\"b", L"C:\\a\r\nb", L""}) {
        std::string bytes = "unchanged";
        EXPECT_FALSE(ExactScriptPath(path, bytes)) << path;
        EXPECT_EQ("unchanged", bytes);
    }
}

TEST(ScriptText, ShortFormStandsInForAPathThatCannotBeWritten)
{
    std::wstring folder = harness::FreshFolder(L"unit-short") + L"\\\u03a9mega Korvid";
    ASSERT_TRUE(MakeFolder(folder));
    std::string bytes;
    ASSERT_TRUE(ScriptPath(folder, bytes));
    std::wstring shortForm = Widened(bytes);
    EXPECT_NE(std::wstring::npos, shortForm.find(L'~')) << shortForm;
    EXPECT_TRUE(NameTheSameEntry(folder, shortForm)) << shortForm;

    // Without an entry there is no short form, and nothing is written.
    EXPECT_FALSE(ScriptPath(folder + L"\\\u03a9 missing.txt", bytes));
}

TEST(ScriptText, ComponentEndingInASpaceOrADotIsWrittenInShortForm)
{
    // The interpreter reads "Korvid " and "Korvid." as the neighbour "Korvid".
    const std::wstring root = harness::FreshFolder(L"unit-trailing");
    ASSERT_TRUE(MakeFolder(root + L"\\Korvid"));
    ASSERT_TRUE(MakeFile(root + L"\\Korvid\\Uninstall.exe"));
    for (const wchar_t* name : {L"Korvid ", L"Korvid."}) {
        const std::wstring folder = root + L"\\" + name;
        ASSERT_TRUE(MakeFolder(folder));
        ASSERT_TRUE(MakeFile(folder + L"\\Uninstall.exe"));
        for (const std::wstring& path : {folder, folder + L"\\Uninstall.exe"}) {
            std::string bytes;
            ASSERT_TRUE(ScriptPath(path, bytes)) << name;
            const std::wstring written = Widened(bytes);
            EXPECT_NE(std::wstring::npos, written.find(L'~')) << written;
            EXPECT_TRUE(NameTheSameEntry(path, written)) << written;
        }
    }
}

TEST(ScriptText, ScriptLines)
{
    SelfDeletePaths paths{"C:\\K\\Uninstall.exe", "C:\\K\\uninstall.lng", "C:\\K", "C:\\T\\Kbx$Uninstall7.1.bat"};
    const std::string expected =
        "\"C:\\K\\Uninstall.exe\" /wait\r\n"
        "del \"C:\\K\\Uninstall.exe\"\r\nif not exist \"C:\\K\\Uninstall.exe\" goto done\r\n"
        "del \"C:\\K\\Uninstall.exe\"\r\nif not exist \"C:\\K\\Uninstall.exe\" goto done\r\n"
        "del \"C:\\K\\Uninstall.exe\"\r\nif not exist \"C:\\K\\Uninstall.exe\" goto done\r\n"
        "del \"C:\\K\\Uninstall.exe\"\r\nif not exist \"C:\\K\\Uninstall.exe\" goto done\r\n"
        "del \"C:\\K\\Uninstall.exe\"\r\nif not exist \"C:\\K\\Uninstall.exe\" goto done\r\n"
        ":done\r\n"
        "if exist \"C:\\K\\Uninstall.exe\" \"C:\\K\\Uninstall.exe\" /warning\r\n"
        "del \"C:\\K\\uninstall.lng\"\r\n"
        "rd \"C:\\K\"\r\n"
        "del \"C:\\T\\Kbx$Uninstall7.1.bat\"\r\n";
    EXPECT_EQ(expected, ComposeSelfDeleteScript(paths, false));

    std::string silent = expected;
    silent.erase(silent.find("if exist"), silent.find("del \"C:\\K\\uninstall.lng") - silent.find("if exist"));
    EXPECT_EQ(silent, ComposeSelfDeleteScript(paths, true));
}

TEST(ScriptText, LinesOfAnUnwritablePathAreLeftOut)
{
    SelfDeletePaths paths{"", "C:\\K\\uninstall.lng", "", "C:\\T\\s.bat"};
    EXPECT_EQ("del \"C:\\K\\uninstall.lng\"\r\ndel \"C:\\T\\s.bat\"\r\n", ComposeSelfDeleteScript(paths, false));
    paths = SelfDeletePaths{"C:\\K\\U.exe", "", "C:\\K", ""};
    std::string text = ComposeSelfDeleteScript(paths, true);
    EXPECT_EQ(std::string::npos, text.find("lng"));
    EXPECT_EQ(0u, text.find("\"C:\\K\\U.exe\" /wait\r\n"));
    EXPECT_NE(std::string::npos, text.find(":done\r\nrd \"C:\\K\"\r\n"));
}
