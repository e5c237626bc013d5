// The text of the self-deleting script, its folder, and what it deletes when it runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "folder_access_check.h"
#include "harness/e2e_paths.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "uninstall/script_folder.h"
#include "uninstall/script_text.h"
#include "uninstall/self_delete_script.h"
#include "uninstall_test_files.h"
#include "util/unique_resource.h"

namespace {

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

using harness::WaitUntilGone;

}  // namespace

// For both values of silent the script must be printable seven-bit text with CRLF line ends,
// contain no backslash, no colon before the label and no '!', and consist of exactly the expected
// lines, so its only paths are the values of the Kbx variables it names.
TEST(ScriptText, FixedSevenBitTextThatNamesNoPath)
{
    for (bool silent : {false, true}) {
        const std::string text = SelfDeleteScriptText(silent);
        // Each byte must be below 0x80 and either printable or CR or LF; a failing byte is printed
        // as its number.
        for (unsigned char c : text) EXPECT_TRUE(c < 0x80 && (c >= 0x20 || c == '\r' || c == '\n')) << int(c);
        // A path would need a separator or a drive; a variable's value is never part of the text.
        EXPECT_EQ(std::string::npos, text.find('\\')) << text;
        // The first colon must be the one in ":done", so no drive letter such as "C:" can come
        // before the label; with neither present both finds give npos and the check still holds.
        EXPECT_EQ(text.find(":done"), text.find(':')) << text;
        EXPECT_EQ(std::string::npos, text.find('!'));
        EXPECT_EQ("\r\n", text.substr(text.size() - 2));
        const std::vector<std::string> lines = harness::TextLines(text);
        ASSERT_EQ(silent ? 15u : 16u, lines.size()) << text;
        EXPECT_EQ("if defined KbxUninstallToolStart \"%KbxUninstallToolStart%\" /wait", lines[0]);
        // i runs 1, 3, 5, 7, 9, giving five delete attempts, each followed by a jump to the label
        // once the tool is gone.
        for (size_t i = 1; i <= 9; i += 2) {
            EXPECT_EQ("del \"%KbxUninstallTool%\"", lines[i]);
            EXPECT_EQ("if not exist \"%KbxUninstallTool%\" goto done", lines[i + 1]);
        }
        EXPECT_EQ(":done", lines[11]);
        // next marks where the closing lines begin, so the last three lines are checked in one
        // order whether or not the warning line came first.
        size_t next = 12;
        if (!silent) {
            EXPECT_EQ("if exist \"%KbxUninstallTool%\" if defined KbxUninstallToolStart "
                      "\"%KbxUninstallToolStart%\" /warning",
                      lines[next++]);
        }
        EXPECT_EQ("del \"%KbxUninstallLanguageFile%\"", lines[next++]);
        // The folder is removed after the language file and before the script deletes itself; rd
        // without /s removes only an empty folder.
        EXPECT_EQ("rd \"%KbxUninstallFolder%\"", lines[next++]);
        EXPECT_EQ("del \"%KbxUninstallScript%\"", lines[next++]);
    }
}

// Checks the script that clears its own folder: same seven-bit, no-backslash, colon and '!' rules,
// its only variable reference is the script's own folder, and its last line deletes everything
// there.
TEST(ScriptText, PrivateFolderScriptNamesOnlyItsOwnFolder)
{
    const std::string text = PrivateFolderScriptText();
    for (unsigned char c : text) EXPECT_TRUE(c < 0x80 && (c >= 0x20 || c == '\r' || c == '\n')) << int(c);
    EXPECT_EQ(std::string::npos, text.find('\\')) << text;
    EXPECT_EQ(text.find(":done"), text.find(':')) << text;
    EXPECT_EQ(std::string::npos, text.find('!'));
    // The one reference is to the script's own folder.
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        EXPECT_EQ("%~dp0", text.substr(at, 5)) << text;
    // The /f, /a and /q switches let del remove read-only and hidden files without asking.
    EXPECT_EQ("del /f /a /q \"%~dp0*\"", harness::TextLines(text).back());
}

TEST(ScriptText, ToolStartsByAFormThatNamesExactlyIt)
{
    const std::wstring root = harness::FreshFolder(L"unit-startable");
    // The plain "Korvid" tool is made first so that the look-alike names below have a real
    // neighbour that a wrongly read path would open.
    ASSERT_TRUE(MakeFolder(root + L"\\Korvid"));
    ASSERT_TRUE(MakeFile(root + L"\\Korvid\\Uninstall.exe"));
    std::wstring start;
    // A plain path stands as it is, whatever else it holds.
    for (const wchar_t* name : {L"Korvid", L"K!\u03a9 (x86) ^&"}) {
        const std::wstring tool = root + L"\\" + name + L"\\Uninstall.exe";
        // "Korvid" already exists from above, so only the second name needs its folder and tool
        // made.
        if (std::wstring(name) != L"Korvid") {
            ASSERT_TRUE(MakeFolder(root + L"\\" + name));
            ASSERT_TRUE(MakeFile(tool));
        }
        // For these names StartablePath returns the input path unchanged, even with '!', '^', '&',
        // parentheses and a non-ASCII letter in it.
        ASSERT_TRUE(StartablePath(tool, start));
        EXPECT_EQ(tool, start);
    }
    // Read plainly, "Korvid " and "Korvid." are the neighbour "Korvid", and "%" may be expanded again:
    // the short form stands in.
    for (const wchar_t* name : {L"Korvid ", L"Korvid.", L"Korvid 50%"}) {
        const std::wstring tool = root + L"\\" + name + L"\\Uninstall.exe";
        ASSERT_TRUE(MakeFolder(root + L"\\" + name));
        ASSERT_TRUE(MakeFile(tool));
        ASSERT_TRUE(StartablePath(tool, start)) << name;
        // The result is a short form: it holds a '~' and no '%', and it opens the tool itself
        // rather than the "Korvid" neighbour's.
        EXPECT_NE(std::wstring::npos, start.find(L'~')) << start;
        EXPECT_EQ(std::wstring::npos, start.find(L'%')) << start;
        EXPECT_TRUE(NameTheSameEntry(tool, start)) << start;
        EXPECT_FALSE(NameTheSameEntry(root + L"\\Korvid\\Uninstall.exe", start)) << start;

        std::wstring entry;
        // The form without '%' is checked by opening it with the extended-length prefix, so it
        // must name the entry exactly as written.
        ASSERT_TRUE(FormWithoutPercent(tool, entry));
        EXPECT_EQ(std::wstring::npos, entry.find(L'%')) << entry;
        EXPECT_TRUE(NameTheSameEntry(tool, Raw(entry))) << entry;
    }
    // Without an entry there is no short form, and nothing to start or to name; a name that is its own
    // short form keeps its "%".
    ASSERT_TRUE(MakeFolder(root + L"\\K%TEMP%"));
    ASSERT_TRUE(MakeFile(root + L"\\K%TEMP%\\U.exe"));
    // The sentinel shows that each of the four failing calls below leaves the output untouched.
    start = L"unchanged";
    // "K%TEMP%" has no separate short form to fall back on, so both functions return false for it.
    EXPECT_FALSE(StartablePath(root + L"\\K%TEMP%\\U.exe", start));
    EXPECT_FALSE(FormWithoutPercent(root + L"\\K%TEMP%\\U.exe", start));
    // Paths whose folder does not exist fail as well.
    EXPECT_FALSE(StartablePath(root + L"\\missing.\\Uninstall.exe", start));
    EXPECT_FALSE(FormWithoutPercent(root + L"\\missing 50%\\Uninstall.exe", start));
    EXPECT_EQ(L"unchanged", start);
}

// Plain text here may hold spaces, '&', parentheses, '$', dots and non-ASCII letters; any '%',
// '^', '!', quote or line break, or an empty string, makes it not plain.
TEST(ScriptText, CommandLineTextWithoutSyntax)
{
    EXPECT_TRUE(IsPlainCommandLineText(L"C:\\windows\\Temp\\Kbx$Uninstall12.34\\Kbx$Uninstall12.5.bat"));
    EXPECT_TRUE(IsPlainCommandLineText(L"C:\\Win & dows (x)\\\u03a9"));
    for (const wchar_t* text : {L"C:\\a%b", L"C:\\a^b", L"C:\\a!b", L"C:\\a\"b", L"C:\\a\nb", L""})
        EXPECT_FALSE(IsPlainCommandLineText(text)) << text;
}

// The built descriptor must be readable, protected from inheriting the parent's entries and allow
// changes only to administrators and the system; a folder made with CreateRestrictedFolder must
// carry the same list.
TEST(ScriptFolder, OnlyAdministratorsAndSystemMayChangeIt)
{
    UniqueLocalMemory descriptor = RestrictedFolderSecurity();
    ASSERT_TRUE(descriptor.valid());
    const AccessList given = AccessListOf(descriptor.get());
    ASSERT_TRUE(given.read);
    EXPECT_TRUE(given.protectedList) << "an entry inherited from the parent would let others in";
    EXPECT_TRUE(OnlyAdministratorsMayChange(given));
    // What is made in it is as closed.
    const BYTE inherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    for (const AccessEntry& entry : given.entries) EXPECT_EQ(inherited, entry.flags & inherited);

    const std::wstring root = harness::FreshFolder(L"unit-restricted");
    const std::wstring folder = root + L"\\own";
    ASSERT_TRUE(CreateRestrictedFolder(folder));
    // Wine keeps no access lists of files; where the file system does, the folder has that list.
    if (KeepsAccessLists(root)) {
        const AccessList kept = ReadAccessList(folder);
        EXPECT_TRUE(kept.protectedList);
        EXPECT_TRUE(OnlyAdministratorsMayChange(kept));
        // A file created after the folder must inherit the restriction.
        ASSERT_TRUE(MakeFile(folder + L"\\script.bat"));
        EXPECT_TRUE(OnlyAdministratorsMayChange(ReadAccessList(folder + L"\\script.bat")));
    }
}

// When the path already exists, as a folder or as a file, CreateRestrictedFolder fails with
// ERROR_ALREADY_EXISTS and leaves the entry's protection and entry count, and the planted file's
// content, as they were.
TEST(ScriptFolder, EntryMadeFirstByAnotherIsNeverTakenOver)
{
    const std::wstring root = harness::FreshFolder(L"unit-taken");
    ASSERT_TRUE(MakeFolder(root + L"\\folder"));
    ASSERT_TRUE(MakeFile(root + L"\\folder\\planted.bat", "planted"));
    ASSERT_TRUE(MakeFile(root + L"\\file", "planted"));
    for (const wchar_t* name : {L"folder", L"file"}) {
        const std::wstring path = root + L"\\" + name;
        const AccessList before = ReadAccessList(path);
        EXPECT_FALSE(CreateRestrictedFolder(path)) << name;
        // GetLastError is read straight after the failing call, before ReadAccessList can change
        // it.
        EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError()) << name;
        const AccessList after = ReadAccessList(path);
        EXPECT_EQ(before.protectedList, after.protectedList) << name;
        EXPECT_EQ(before.entries.size(), after.entries.size()) << name;
    }
    // The planted script inside the folder keeps its bytes.
    EXPECT_EQ("planted", harness::ReadFileBytes(root + L"\\folder\\planted.bat"));
}

// Two calls give two different folders, each named under the scripts folder with this process's id
// followed by a dot.
TEST(ScriptFolder, NewFolderOfItsOwnInTheWindowsTemp)
{
    std::wstring first, second;
    ASSERT_TRUE(MakeScriptFolder(first));
    ASSERT_TRUE(MakeScriptFolder(second));
    EXPECT_NE(first, second);
    for (const std::wstring& folder : {first, second}) {
        const std::wstring prefix =
            harness::UninstallScriptsFolder() + L"\\Kbx$Uninstall" + std::to_wstring(GetCurrentProcessId()) + L".";
        // find returning 0 means the folder path starts with the prefix.
        EXPECT_EQ(0u, folder.find(prefix)) << folder;
        if (KeepsAccessLists(harness::UninstallScriptsFolder())) {
            EXPECT_TRUE(OnlyAdministratorsMayChange(ReadAccessList(folder)));
        }
        // RemoveDirectoryW succeeds only on an empty folder, so this also shows that
        // MakeScriptFolder leaves each folder empty.
        EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
    }
}

// The tool, made read-only and hidden, is moved out into a script folder; the script started for
// that folder must then remove the folder within 30 seconds.
TEST(SelfDeleteScript, MovedToolAndItsFolderGoWhateverTheirAttributes)
{
    const std::wstring root = harness::FreshFolder(L"unit-moved");
    const std::wstring folder = root + L"\\Korvid";
    const std::wstring tool = folder + L"\\Uninstall.exe";
    ASSERT_TRUE(MakeFolder(folder));
    ASSERT_TRUE(MakeFile(tool, "tool"));
    // These attributes make the move and the later deletion deal with a read-only, hidden file.
    ASSERT_TRUE(SetFileAttributesW(tool.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    ToolExit exit;
    ASSERT_TRUE(MoveToolOut(tool, exit));
    EXPECT_FALSE(Exists(tool));
    EXPECT_TRUE(Exists(exit.tool));
    EXPECT_EQ(0u, exit.tool.find(harness::UninstallScriptsFolder() + L"\\Kbx$Uninstall")) << exit.tool.c_str();
    // The install folder is left to the caller, empty.
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));

    StartPrivateFolderScript(exit);
    // Waits up to 30000 ms for the whole script folder to disappear.
    EXPECT_TRUE(WaitUntilGone(exit.folder, 30000)) << exit.folder.c_str();
}

TEST(SelfDeleteScript, DeletesExactlyItsEntriesBesideLookAlikes)
{
    // Each folder has neighbours whose names are what a careless script would make of it: the
    // trailing space or dot dropped, "\u03a9" written as its best fit "O", "!" taken by delayed
    // expansion, "%" expanded. A neighbour left empty would be removed in its place; one with the
    // tool's and the language file's names would lose them.
    struct Case {
        const wchar_t* folder;
        std::vector<std::wstring> neighbours;
    } cases[] = {
        {L"K!\u03a9.", {L"K!\u03a9", L"K!\u03a9 ", L"K!O.", L"K\u03a9."}},
        {L"K!\u03a9 ", {L"K!\u03a9", L"K!\u03a9.", L"K!O ", L"K\u03a9 "}},
        {L"K!\u03a9", {L"K!\u03a9 ", L"K!\u03a9.", L"K!O", L"K\u03a9"}},
        {L"K 50%TEMP%^&", {L"K 50", L"K 50^&", L"K 50%TEMP%&", L"K 50%TEMP%^&."}},
    };
    // The list of script folders is captured first so the end of the test can show that every run
    // removed its own.
    const std::vector<std::wstring> foldersBefore = harness::UninstallScripts();
    int round = 0;
    for (const Case& c : cases) {
        // Each case runs twice: empty neighbours catch a script that would remove the wrong
        // folder, filled ones catch a script that would delete the wrong tool or language file.
        for (bool emptyNeighbours : {false, true}) {
            // round gives every run its own fresh root, eight in all.
            const std::wstring root = harness::FreshFolder(L"unit-exact-" + std::to_wstring(round++));
            const std::wstring folder = root + L"\\" + c.folder;
            ASSERT_TRUE(MakeFolder(folder));
            ASSERT_TRUE(MakeFile(folder + L"\\Uninstall.exe", "tool"));
            ASSERT_TRUE(MakeFile(folder + L"\\uninstall.lng", "language"));
            for (const std::wstring& name : c.neighbours) {
                ASSERT_TRUE(MakeFolder(root + L"\\" + name));
                if (emptyNeighbours) continue;
                ASSERT_TRUE(MakeFile(root + L"\\" + name + L"\\Uninstall.exe", "neighbour"));
                ASSERT_TRUE(MakeFile(root + L"\\" + name + L"\\uninstall.lng", "neighbour"));
            }

            StartSelfDeleteScript(folder + L"\\Uninstall.exe", folder, true);
            EXPECT_TRUE(WaitUntilGone(folder, 30000)) << root.c_str();
            for (const std::wstring& name : c.neighbours) {
                const std::wstring neighbour = root + L"\\" + name;
                EXPECT_TRUE(Exists(neighbour)) << neighbour.c_str();
                if (emptyNeighbours) continue;
                for (const wchar_t* file : {L"\\Uninstall.exe", L"\\uninstall.lng"})
                    EXPECT_EQ("neighbour", harness::ReadFileBytes(Raw(neighbour + file))) << neighbour.c_str();
            }
        }
    }
    // Each script goes with its folder.
    ULONGLONG deadline = GetTickCount64() + 20000;
    while (harness::UninstallScripts() != foldersBefore && GetTickCount64() < deadline) Sleep(100);
    EXPECT_EQ(foldersBefore, harness::UninstallScripts());
}
