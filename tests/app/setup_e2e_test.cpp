// The setup run of the built Uninstall.exe as the installer starts it: its dialogs driven by
// clicks on their real controls, and what the run leaves in the registry and the install folder.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "dialog_ids.h"
#include "harness/recorded_runs.h"
#include "harness/refused_key.h"
#include "harness/saved_registry_value.h"
#include "harness/shell_folder.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/window_probe.h"
#include "resource_ids.h"
#include "setup_e2e_support.h"
#include "util/com_apartment.h"

using harness::RunningProgram;
using namespace setup_e2e;

namespace {

const DWORD kClickWait = 10000;

const int kAssociationBoxes[] = {IDC_ASSOCKBX, IDC_ASSOCZIP, IDC_ASSOCCAB, IDC_ASSOCARJ, IDC_ASSOCLZH, IDC_ASSOC7Z,
                                 IDC_ASSOCTAR, IDC_ASSOCGZ,  IDC_ASSOCUUE, IDC_ASSOCBZ2, IDC_ASSOCJAR, IDC_ASSOCISO,
                                 IDC_ASSOCXZ,  IDC_ASSOCZ,   IDC_ASSOCLZ,  IDC_ASSOCZIPX, IDC_ASSOCZST, IDC_ASSOC001};

std::wstring InformationText()
{
    std::wstring text = L"   ";
    for (UINT id = IDS_INSTHELP1; id <= IDS_INSTHELP5; ++id) text += L" " + OwnString(id);
    return text + L"\r\n    " + OwnString(IDS_INSTHELP6);
}

std::wstring CompletionText(const std::wstring& folder, bool windows11)
{
    std::wstring text = OwnString(IDS_INSTINFOFOLDER) + L":\r\n" + folder + L"\r\n\r\n";
    if (windows11) text += OwnString(IDS_INSTINFOASSOCIATE) + L"\r\n\r\n";
    return text + OwnString(IDS_INSTINFOSETTINGS) + L"\r\n\r\n";
}

std::wstring FolderOfTool(const std::wstring& tool) { return tool.substr(0, tool.find_last_of(L'\\')); }

// Closes the dialog with the button and waits until the window is gone.
bool CloseWith(const ShownDialog& dialog, int id)
{
    if (!harness::PressButton(dialog.window, id)) return false;
    for (int i = 0; i < 400; ++i) {
        if (!IsWindow(dialog.window) || !IsWindowVisible(dialog.window)) return true;
        Sleep(50);
    }
    return false;
}

// Either the program ends or a second window (a completion dialog) comes up; only the first is right.
testing::AssertionResult EndsWithoutAnotherWindow(RunningProgram& program, HWND setupWindow)
{
    for (int i = 0; i < 400; ++i) {
        if (program.WaitForExit(50)) return testing::AssertionSuccess();
        for (HWND window : harness::VisibleTopLevelWindows(program.ProcessId())) {
            if (window != setupWindow) return testing::AssertionFailure() << "a completion dialog";
        }
    }
    return testing::AssertionFailure() << "still running";
}

bool Click(const ShownDialog& dialog, int id) { return harness::ClickControlAndWait(dialog.window, id, kClickWait); }

int CheckedAssociations(const ShownDialog& dialog)
{
    int count = 0;
    for (int id : kAssociationBoxes) count += dialog.Checked(id) ? 1 : 0;
    return count;
}

class SetupRun : public SetupE2eTest {};

}  // namespace

TEST_F(SetupRun, ClicksInTheDialogsAreSavedAndApplied)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-clicks");
    auto program = Start(tool, L"-setup");
    ShownDialog setup = WaitForDialog(*program);
    ASSERT_NE(nullptr, setup.window);

    EXPECT_EQ(SameLineEnds(InformationText()), SameLineEnds(setup.Text(IDC_SETUPINFO)));
    // A first run: every type but JAR, the program group, the shell extension with icons; on
    // Windows 10 neither the cascade nor the classic-menu box, which is disabled.
    EXPECT_EQ(17, CheckedAssociations(setup));
    EXPECT_FALSE(setup.Checked(IDC_ASSOCJAR));
    EXPECT_TRUE(setup.Checked(IDC_ASSOCISO));
    struct Box {
        int id;
        bool checked;
        bool enabled;
    } boxes[] = {{IDC_LINKDESKTOP, false, true},  {IDC_LINKSTARTMENU, false, true}, {IDC_LINKPROGRAMS, true, true},
                 {IDC_SHELLEXT, true, true},      {IDC_SHELLCASCADED, false, true}, {IDC_SHELLICONS, true, true},
                 {IDC_SHELLLEGACYMENU, false, false}};
    for (const Box& box : boxes) {
        EXPECT_EQ(box.checked, setup.Checked(box.id)) << box.id;
        EXPECT_EQ(box.enabled, setup.Enabled(box.id)) << box.id;
    }

    // Select all / none: one box off means all on; all on means all off.
    ASSERT_TRUE(Click(setup, IDC_ASSOCALL));
    EXPECT_EQ(18, CheckedAssociations(setup));
    ASSERT_TRUE(Click(setup, IDC_ASSOCALL));
    EXPECT_EQ(0, CheckedAssociations(setup));
    ASSERT_TRUE(Click(setup, IDC_ASSOCKBX));
    ASSERT_TRUE(Click(setup, IDC_ASSOCGZ));

    // The shell extension's box governs the boxes of its options.
    ASSERT_TRUE(Click(setup, IDC_SHELLEXT));
    for (int id : {IDC_SHELLCASCADED, IDC_SHELLICONS, IDC_SHELLLEGACYMENU}) EXPECT_FALSE(setup.Enabled(id)) << id;
    ASSERT_TRUE(Click(setup, IDC_SHELLEXT));
    EXPECT_TRUE(setup.Enabled(IDC_SHELLCASCADED));
    EXPECT_TRUE(setup.Enabled(IDC_SHELLICONS));
    EXPECT_FALSE(setup.Enabled(IDC_SHELLLEGACYMENU));

    // On Windows 10 unchecking the cascade shows no notice: the click returns at once.
    ASSERT_TRUE(Click(setup, IDC_SHELLCASCADED));
    ASSERT_TRUE(Click(setup, IDC_SHELLCASCADED));
    EXPECT_EQ(1u, harness::VisibleTopLevelWindows(program->ProcessId()).size());
    ASSERT_TRUE(Click(setup, IDC_LINKDESKTOP));

    ASSERT_TRUE(harness::PressButton(setup.window, IDOK));
    ShownDialog done = WaitForDialog(*program, setup.window);
    ASSERT_NE(nullptr, done.window);
    EXPECT_EQ(SameLineEnds(CompletionText(FolderOfTool(tool), false)), SameLineEnds(done.Text(IDC_DONEINFO)));
    ASSERT_TRUE(harness::PressButton(done.window, IDOK));
    ASSERT_TRUE(program->WaitForExit(20000));
    EXPECT_EQ(0u, program->ExitCode());

    EXPECT_EQ(L"1", SavedSet(L".kbx"));
    EXPECT_EQ(L"1", SavedSet(L".gz"));
    EXPECT_EQ(L"0", SavedSet(L".zip"));
    EXPECT_EQ(L"0", SavedSet(L".iso"));
    EXPECT_EQ(L"1", RegText(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup\\Links", L"Desktop"));
    EXPECT_EQ(L"1", RegText(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup", L"ShellExt"));
    EXPECT_EQ(L"Korvid", RegText(HKEY_CLASSES_ROOT, L".kbx", L""));
    EXPECT_NE(L"Korvid.ZIP", RegText(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
    EXPECT_EQ(FolderOfTool(tool), RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"InstallLocation"));
    EXPECT_EQ(L"Korvid 7.12 beta 1 (64-bit)", RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"DisplayName"));
    EXPECT_EQ(FolderOfTool(tool) + L"\\Korvid.exe", RegText(HKEY_LOCAL_MACHINE, kAppPathKey, L""));
}

TEST_F(SetupRun, CancelSavesAndAppliesNothing)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-cancel");
    auto program = Start(tool, L"-setup");
    ShownDialog setup = WaitForDialog(*program);
    ASSERT_NE(nullptr, setup.window);
    ASSERT_TRUE(Click(setup, IDC_ASSOCALL));
    ASSERT_TRUE(Click(setup, IDC_LINKDESKTOP));
    ASSERT_TRUE(harness::PressButton(setup.window, IDCANCEL));
    ASSERT_TRUE(program->WaitForExit(20000));
    EXPECT_EQ(1u, program->ExitCode());

    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup"));
    // The installer placed the files all the same: only the entry that removes them is written.
    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPathKey));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L"Korvid"));
    EXPECT_NE(L"Korvid", RegText(HKEY_CLASSES_ROOT, L".kbx", L""));
}

TEST_F(SetupRun, ALanguageModuleWithoutTheDialogLeavesTheProgramsOwn)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-module-without-dialogs");
    ASSERT_TRUE(CopyFileW(harness::PathFromEnvironment(L"KORVID_LNG_NO_DIALOGS").c_str(),
                          (FolderOfTool(tool) + L"\\kbxlng.dll").c_str(), FALSE));
    auto program = Start(tool, L"-setup");
    ShownDialog setup = WaitForDialog(*program);
    ASSERT_NE(nullptr, setup.window);
    EXPECT_FALSE(setup.Text(IDC_ASSOCKBX).empty());
    EXPECT_TRUE(setup.Checked(IDC_ASSOCKBX));
    ASSERT_TRUE(harness::PressButton(setup.window, IDCANCEL));
    ASSERT_TRUE(program->WaitForExit(20000));
    EXPECT_EQ(1u, program->ExitCode());
}

TEST_F(SetupRun, ASetupThatCannotShowItsDialogIsNoSuccess)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-broken-dialog");
    ASSERT_TRUE(CopyFileW(harness::PathFromEnvironment(L"KORVID_LNG_BROKEN_SETUP").c_str(),
                          (FolderOfTool(tool) + L"\\kbxlng.dll").c_str(), FALSE));
    // Nothing was chosen, saved or applied, so the installer must not be told that setup is done.
    auto program = Start(tool, L"-setup");
    ASSERT_TRUE(program->WaitForExit(20000));
    EXPECT_EQ(1u, program->ExitCode());
    // The placed files can still be removed through the entry.
    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup"));
}

// A settings file delivered beside the installer makes the whole run portable: the choices and the
// previous owners go into the copied file, so that later runs (updates, the uninstall) find them.
TEST_F(SetupRun, SilentInstallerRunShowsNothingAndKeepsItsSettingsInTheDeliveredFile)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-silent");
    const std::wstring source = harness::FreshFolder(L"setup-silent-source");
    ASSERT_TRUE(harness::WriteFileBytes(source + L"\\korvid.ini", "Archiver\\LastFolder=\"C:\\Archives\"\r\n"));
    SavedRegistryValue zipOwner(HKEY_CLASSES_ROOT, L".zip", L"");
    zipOwner.SetString(L"OtherZip");
    // An older installation took ".ace"; a setup now gives it back.
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L".ace", nullptr, REG_SZ, L"Korvid", sizeof(L"Korvid"));
    auto program = Start(tool, L"-setup -initA0D1",
                         {{L"sfxcmd", std::wstring(L"\"") + source + L"\\korvid-setup.exe\" -s"},
                          {L"sfxname", source + L"\\korvid-setup.exe"}});
    bool exited = false;
    for (int i = 0; i < 600 && !exited; ++i) {
        ASSERT_TRUE(harness::VisibleTopLevelWindows(program->ProcessId()).empty());
        exited = program->WaitForExit(50);
    }
    ASSERT_TRUE(exited);
    EXPECT_EQ(0u, program->ExitCode());
    {
        // The shortcut comes from the shell's link object, as in a run with dialogs.
        ScopedComApartment com(COINIT_APARTMENTTHREADED);
        wchar_t desktop[MAX_PATH] = {};
        ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop));
        EXPECT_EQ(FolderOfTool(tool) + L"\\Korvid.exe",
                  harness::ShortcutTarget(std::wstring(desktop) + L"\\Korvid.lnk"));
    }

    std::map<std::wstring, std::wstring> ini = harness::ReadIniEntries(FolderOfTool(tool) + L"\\korvid.ini");
    EXPECT_EQ(L"C:\\Archives", ini[L"Archiver\\LastFolder"]);
    EXPECT_EQ(L"0", ini[L"HKCU\\Setup\\.kbx\\Set"]);  // the preset's A0
    EXPECT_EQ(L"1", ini[L"HKCU\\Setup\\.zip\\Set"]);
    EXPECT_EQ(L"1", ini[L"HKCU\\Setup\\.zip\\Exist"]);
    EXPECT_EQ(L"OtherZip", ini[L"HKCU\\Setup\\.zip\\Type"]);
    EXPECT_EQ(L"1", ini[L"HKCU\\Setup\\Links\\Desktop"]);
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kProductKey, view)) << view;
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey, view)) << view;
    }

    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
    EXPECT_EQ(L"Korvid.ZIP", RegText(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_NE(L"Korvid", RegText(HKEY_CLASSES_ROOT, L".ace", L""));
}

// An installation set up without a settings file gets one with an update: the previous owners its
// registry holds go into the file, so that the uninstall still gives the types back. The user's
// choices are the file's to decide.
TEST_F(SetupRun, ASettingsFileDeliveredLaterKeepsThePreviousOwnersOfTheRegistrySetup)
{
    Version().Windows10();
    const std::wstring setupKey = std::wstring(kProductKey) + L"\\Setup";
    SavedRegistryValue zipOwner(HKEY_CLASSES_ROOT, L".zip", L"");
    zipOwner.SetString(L"OtherZip");
    SavedRegistryValue sevenZipOwner(HKEY_CLASSES_ROOT, L".7z", L"");
    sevenZipOwner.SetString(L"Other7z");
    const std::wstring tool = InstallFreshTool(L"setup-carry");
    const std::wstring folder = FolderOfTool(tool);
    {
        // The earlier setup: everything in the registry, CAB not taken.
        auto earlier = Start(tool, L"-setup -initA110", {{L"sfxcmd", std::wstring(L"-s")}});
        ASSERT_TRUE(earlier->WaitForExit(60000));
        ASSERT_EQ(0u, earlier->ExitCode());
    }
    ASSERT_EQ(L"Other7z", RegText(HKEY_CURRENT_USER, setupKey + L"\\.7z", L"Type"));
    ASSERT_EQ(L"0", SavedSet(L".cab"));
    DWORD off = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, (setupKey + L"\\MenuItems").c_str(), L"NewKBX", REG_DWORD, &off, sizeof(off));

    // The update's installer brings a file that already holds one record of its own.
    const std::wstring source = harness::FreshFolder(L"setup-carry-source");
    ASSERT_TRUE(harness::WriteFileBytes(source + L"\\korvid.ini", "HKCU\\Setup\\.zip\\Type=\"FromTheFile\"\r\n"));
    {
        auto update = Start(tool, L"-setup",
                            {{L"sfxcmd", std::wstring(L"-s")}, {L"sfxname", source + L"\\korvid-setup.exe"}});
        ASSERT_TRUE(update->WaitForExit(60000));
        ASSERT_EQ(0u, update->ExitCode());
    }

    // Numbers stay numbers, strings strings; what the file held stays. CAB is taken now: the choice
    // left in the registry is not the file's.
    const std::vector<std::wstring> lines = harness::ReadIniLines(folder + L"\\korvid.ini");
    for (const wchar_t* line : {L"HKCU\\Setup\\.7z\\Exist=1", L"HKCU\\Setup\\.7z\\Type=\"Other7z\"",
                                L"HKCU\\Setup\\.zip\\Exist=1", L"HKCU\\Setup\\.zip\\Type=\"FromTheFile\"",
                                L"HKCU\\Setup\\.cab\\Set=1"}) {
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), line) != lines.end()) << std::string(line, line + wcslen(line));
    }
    std::map<std::wstring, std::wstring> ini = harness::ReadIniEntries(folder + L"\\korvid.ini");
    EXPECT_EQ(0u, ini.count(L"HKCU\\Setup\\MenuItems\\NewKBX"));
    EXPECT_EQ(L"Other7z", RegText(HKEY_CURRENT_USER, setupKey + L"\\.7z", L"Type"));

    // The uninstall reads the owners from the file and gives the types back.
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\Uninstall.lst", ""));
    auto uninstall = Start(tool, L"-s", {{L"COMSPEC", std::nullopt}});
    ASSERT_TRUE(uninstall->WaitForExit(60000));
    EXPECT_EQ(0u, uninstall->ExitCode());
    EXPECT_EQ(L"Other7z", RegText(HKEY_CLASSES_ROOT, L".7z", L""));
    EXPECT_EQ(L"FromTheFile", RegText(HKEY_CLASSES_ROOT, L".zip", L""));
}

TEST_F(SetupRun, OutsideInstallerPackageSkipsTheEntryAndTheCompletionDialog)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-msi");
    auto program = Start(tool, L"-setup -msi");
    ShownDialog setup = WaitForDialog(*program);
    ASSERT_NE(nullptr, setup.window);
    ASSERT_TRUE(harness::PressButton(setup.window, IDOK));
    ASSERT_TRUE(EndsWithoutAnotherWindow(*program, setup.window));
    EXPECT_EQ(0u, program->ExitCode());
    EXPECT_EQ(L"1", SavedSet(L".kbx"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kEntryKey));
    EXPECT_EQ(FolderOfTool(tool) + L"\\Korvid.exe", RegText(HKEY_LOCAL_MACHINE, kAppPathKey, L""));
}

TEST_F(SetupRun, Windows11NoticeItemsDialogAndCompletionParagraph)
{
    Version().Windows11();
    const std::wstring topItems = std::wstring(kProductKey) + L"\\Setup\\TopMenuItems";
    const std::wstring menuItems = std::wstring(kProductKey) + L"\\Setup\\MenuItems";
    // Two commands of one group stored as top-level items: only the first comes back ticked.
    for (const wchar_t* name : {L"Extr", L"ExtrTo"}) {
        DWORD on = 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, topItems.c_str(), name, REG_DWORD, &on, sizeof(on));
    }
    const std::wstring tool = InstallFreshTool(L"setup-windows11");
    auto program = Start(tool, L"-setup");
    ShownDialog setup = WaitForDialog(*program);
    ASSERT_NE(nullptr, setup.window);
    // The modern menu has not been installed by this program yet: cascaded, classic box enabled.
    EXPECT_TRUE(setup.Checked(IDC_SHELLCASCADED));
    EXPECT_TRUE(setup.Enabled(IDC_SHELLLEGACYMENU));

    // With the cascade ticked the items dialog has no top-level boxes.
    ASSERT_TRUE(harness::ClickControl(setup.window, IDC_SETCONTEXTMENU));
    ShownDialog items = WaitForDialog(*program, setup.window);
    ASSERT_NE(nullptr, items.window);
    for (int id : {IDC_CONTEXTTOPEXTRACT, IDC_CONTEXTTOPEXTRACTTO, IDC_CONTEXTTOPADD}) EXPECT_FALSE(items.Visible(id));
    EXPECT_TRUE(items.Visible(IDC_CONTEXTEMAILARC));
    ASSERT_TRUE(CloseWith(items, IDCANCEL));
    ASSERT_EQ(setup.window, WaitForDialog(*program).window);

    // Unchecking the cascade tells once about the Windows 11 menu.
    ASSERT_TRUE(harness::ClickControl(setup.window, IDC_SHELLCASCADED));
    ShownDialog notice = WaitForDialog(*program, setup.window);
    ASSERT_NE(nullptr, notice.window);
    harness::WindowInfo shown = harness::ReadWindow(notice.window);
    EXPECT_EQ(OwnString(IDS_UNINSTTITLE), shown.caption);
    EXPECT_EQ(OwnString(IDS_SINGLETOPITEM), shown.TextOf(L"Static"));
    ASSERT_TRUE(CloseWith(notice, IDOK));
    ASSERT_EQ(setup.window, WaitForDialog(*program).window);
    ASSERT_TRUE(Click(setup, IDC_SHELLCASCADED));
    ASSERT_TRUE(Click(setup, IDC_SHELLCASCADED)) << "a second notice";
    EXPECT_FALSE(setup.Checked(IDC_SHELLCASCADED));

    // The flat menu: top-level boxes shown, first of a group only; commands it has no room for hidden.
    ASSERT_TRUE(harness::ClickControl(setup.window, IDC_SETCONTEXTMENU));
    items = WaitForDialog(*program, setup.window);
    ASSERT_NE(nullptr, items.window);
    EXPECT_TRUE(items.Visible(IDC_CONTEXTTOPEXTRACT));
    EXPECT_TRUE(items.Checked(IDC_CONTEXTTOPEXTRACT));
    EXPECT_FALSE(items.Checked(IDC_CONTEXTTOPEXTRACTTO));
    EXPECT_TRUE(items.Checked(IDC_CONTEXTTOPADD));
    for (int id : {IDC_CONTEXTEMAILARC, IDC_CONTEXTEMAILARCOPT, IDC_CONTEXTCONVERT}) EXPECT_FALSE(items.Visible(id)) << id;
    EXPECT_TRUE(items.Visible(IDC_CONTEXTEXTRACTTO));
    ASSERT_TRUE(CloseWith(items, IDOK));
    ASSERT_EQ(setup.window, WaitForDialog(*program).window);
    EXPECT_EQ(L"1", RegText(HKEY_CURRENT_USER, topItems, L"Extr"));
    EXPECT_EQ(L"0", RegText(HKEY_CURRENT_USER, topItems, L"ExtrTo"));
    EXPECT_EQ(L"1", RegText(HKEY_CURRENT_USER, topItems, L"AddTo"));
    EXPECT_EQ(L"1", RegText(HKEY_CURRENT_USER, menuItems, L"EmailArc"));

    ASSERT_TRUE(harness::PressButton(setup.window, IDOK));
    ShownDialog done = WaitForDialog(*program, setup.window);
    ASSERT_NE(nullptr, done.window);
    EXPECT_EQ(SameLineEnds(CompletionText(FolderOfTool(tool), true)), SameLineEnds(done.Text(IDC_DONEINFO)));
    ASSERT_TRUE(harness::PressButton(done.window, IDOK));
    ASSERT_TRUE(program->WaitForExit(20000));
    EXPECT_EQ(0u, program->ExitCode());
    EXPECT_EQ(L"0", RegText(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup", L"CascadedMenu"));
}

// The documents open with the programs the prefix has for them; the recorder stands in for those.
TEST_F(SetupRun, CompletionButtonsOpenTheProgramsDocuments)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-documents");
    const std::wstring folder = FolderOfTool(tool);
    const std::wstring opener = harness::FreshFolder(L"setup-documents-opener") + L"\\opener.exe";
    ASSERT_TRUE(harness::InstallRecorder(opener));
    ASSERT_TRUE(harness::InstallRecorder(folder + L"\\Korvid.exe"));
    const std::wstring whatsNew = folder + L"\\" + OwnString(IDS_WHATSNEWNAME);
    ASSERT_TRUE(harness::WriteFileBytes(whatsNew, "new"));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\License.txt", "licence"));

    const std::wstring command = L"\"" + opener + L"\" \"%1\"";
    struct ClassRemover {
        ~ClassRemover() { RegDeleteTreeW(HKEY_CLASSES_ROOT, L"KorvidTest.text"); RegDeleteKeyW(HKEY_CLASSES_ROOT, L"KorvidTest.text"); }
    } removeClassLast;
    SavedRegistryValue textClass(HKEY_CLASSES_ROOT, L".txt", L"");
    textClass.SetString(L"KorvidTest.text");
    SavedRegistryValue textCommand(HKEY_CLASSES_ROOT, L"KorvidTest.text\\shell\\open\\command", L"");
    textCommand.SetString(command);
    SavedRegistryValue webCommand(HKEY_CLASSES_ROOT, L"https\\shell\\open\\command", L"");
    webCommand.SetString(command);

    auto program = Start(tool, L"-setup");
    ShownDialog setup = WaitForDialog(*program);
    ASSERT_NE(nullptr, setup.window);
    ASSERT_TRUE(harness::PressButton(setup.window, IDOK));
    ShownDialog done = WaitForDialog(*program, setup.window);
    ASSERT_NE(nullptr, done.window);

    ASSERT_TRUE(Click(done, IDC_WHATSNEW));
    ASSERT_TRUE(harness::WaitForRecordedRuns(opener, 1, 20000));
    ASSERT_TRUE(Click(done, IDC_VIEWLICENSE));
    ASSERT_TRUE(harness::WaitForRecordedRuns(opener, 2, 20000));
    ASSERT_TRUE(Click(done, IDC_VIEWLICENSE));
    ASSERT_TRUE(harness::WaitForRecordedRuns(opener, 3, 20000));
    ASSERT_TRUE(Click(done, IDC_HOMEPAGE));
    ASSERT_TRUE(harness::WaitForRecordedRuns(opener, 4, 20000));
    ASSERT_TRUE(Click(done, IDC_RUNKORVID));
    ASSERT_TRUE(harness::WaitForRecordedRuns(folder + L"\\Korvid.exe", 1, 20000));

    const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(opener);
    ASSERT_EQ(4u, runs.size());
    const std::wstring expected[] = {whatsNew, folder + L"\\License.txt", folder + L"\\License.txt",
                                     OwnString(IDS_HOMEURL)};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(1u, runs[i].arguments.size()) << i;
        EXPECT_EQ(CSTR_EQUAL, CompareStringOrdinal(expected[i].c_str(), -1, runs[i].arguments[0].c_str(), -1, TRUE))
            << i << ": " << std::string(runs[i].arguments[0].begin(), runs[i].arguments[0].end());
    }
    EXPECT_EQ(OwnString(IDS_HOMEURL), runs[3].arguments[0]);
    // The dialog is still there after every button.
    EXPECT_TRUE(IsWindowVisible(done.window));
    ASSERT_TRUE(harness::PressButton(done.window, IDOK));
    ASSERT_TRUE(program->WaitForExit(20000));
    EXPECT_EQ(0u, program->ExitCode());
}

// On Windows 11 the modern menu's package installer is started first; a refused application path
// then stops the integration, while the dialog still saves the choices and writes the entry. A
// silent run shows no box; its exit code tells the installer.
TEST_F(SetupRun, Windows11PackageInstallerComesBeforeARefusedApplicationPath)
{
    Version().Windows11();
    const std::wstring tool = InstallFreshTool(L"setup-refused");
    const std::wstring folder = FolderOfTool(tool);
    ASSERT_TRUE(harness::InstallRecorder(folder + L"\\KbxExtInstaller.exe"));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\KbxExtPackage.msix", "package"));
    {
        harness::RefusedKey refused(HKEY_LOCAL_MACHINE, kAppPathKey);
        ASSERT_TRUE(refused.refused());
        auto program = Start(tool, L"-setup -extall", {{L"sfxcmd", std::wstring(L"-s")}});
        ASSERT_TRUE(program->WaitForExit(60000));
        EXPECT_EQ(5u, program->ExitCode());
    }
    ASSERT_TRUE(harness::WaitForRecordedRuns(folder + L"\\KbxExtInstaller.exe", 1, 20000));
    const std::vector<harness::RecordedRun> runs = harness::RecordedRuns(folder + L"\\KbxExtInstaller.exe");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ((std::vector<std::wstring>{L"-install", L"-extall"}), runs[0].arguments);
    EXPECT_EQ(L"<missing>", RegText(HKEY_LOCAL_MACHINE, kAppPathKey, L""));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, L"Korvid"));
    EXPECT_NE(L"Korvid", RegText(HKEY_CLASSES_ROOT, L".kbx", L""));
    EXPECT_EQ(L"1", SavedSet(L".kbx"));
    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
}

// Without rights to the machine's registrations the user is told to run the setup as an
// administrator, the installer gets the exit code 5, and no completion dialog claims success. The
// uninstall entry is written all the same.
TEST_F(SetupRun, ARefusedIntegrationIsReportedInsteadOfTheCompletionDialog)
{
    Version().Windows10();
    struct Case {
        const wchar_t* name;
        HKEY root;
        const wchar_t* key;
    } cases[] = {{L"setup-refused-app-path", HKEY_LOCAL_MACHINE, kAppPathKey},
                 {L"setup-refused-classes", HKEY_CLASSES_ROOT, L"Korvid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const std::wstring tool = InstallFreshTool(c.name);
        harness::RefusedKey refused(c.root, c.key);
        ASSERT_TRUE(refused.refused());
        auto program = Start(tool, L"-setup");
        ShownDialog setup = WaitForDialog(*program);
        ASSERT_NE(nullptr, setup.window);
        ASSERT_TRUE(harness::PressButton(setup.window, IDOK));

        ShownDialog box = WaitForDialog(*program, setup.window);
        ASSERT_NE(nullptr, box.window);
        const harness::WindowInfo shown = harness::ReadWindow(box.window);
        EXPECT_EQ(OwnString(IDS_UNINSTTITLE), shown.caption);
        EXPECT_EQ(OwnString(IDS_INTEGRATIONREFUSED), shown.TextOf(L"Static"));
        ASSERT_TRUE(CloseWith(box, IDOK));

        ASSERT_TRUE(EndsWithoutAnotherWindow(*program, setup.window));
        EXPECT_EQ(5u, program->ExitCode());
        EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
    }
}

namespace {

// While one setup waits for its user, no other setup or uninstall runs beside it: a silent one ends
// after its wait with the code for "another installation is in progress" and does nothing, an
// interactive one says why. A run started while the first ends waits for it and then runs.
TEST_F(SetupRun, ASecondRunWaitsForTheFirstAndRefusesWhileItGoesOn)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"setup-one-at-a-time");
    auto first = Start(tool, L"-setup");
    ShownDialog setup = WaitForDialog(*first);
    ASSERT_NE(nullptr, setup.window);

    auto uninstall = Start(tool, L"-s");
    ASSERT_TRUE(uninstall->WaitForExit(60000)) << "a silent run must end by itself";
    EXPECT_EQ(1618u, uninstall->ExitCode());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(tool.c_str())) << "the uninstall did nothing";

    auto second = Start(tool, L"-setup");
    ShownDialog box = WaitForDialog(*second, nullptr, 60000);
    ASSERT_NE(nullptr, box.window);
    const harness::WindowInfo shown = harness::ReadWindow(box.window);
    EXPECT_EQ(OwnString(IDS_UNINSTTITLE), shown.caption);
    EXPECT_EQ(OwnString(IDS_ANOTHERRUN), shown.TextOf(L"Static"));
    ASSERT_TRUE(CloseWith(box, IDOK));
    ASSERT_TRUE(second->WaitForExit(20000));
    EXPECT_EQ(1618u, second->ExitCode());
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kEntryKey)) << "neither run wrote anything";

    auto waiting = Start(tool, L"-setup -s");
    ASSERT_TRUE(harness::PressButton(setup.window, IDCANCEL));
    ASSERT_TRUE(first->WaitForExit(20000));
    ASSERT_TRUE(waiting->WaitForExit(60000));
    EXPECT_EQ(0u, waiting->ExitCode());
    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
}

}  // namespace

namespace {

// A package installer that cannot be started is told about by the shell in a box of its own; in a
// silent setup that box would wait for nobody, so the setup ends by itself without any window.
TEST_F(SetupRun, SilentSetupWithAnInstallerThatCannotStartShowsNothing)
{
    Version().Windows11();
    const std::wstring tool = InstallFreshTool(L"setup-silent-bad-installer");
    const std::wstring folder = FolderOfTool(tool);
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\KbxExtInstaller.exe", "not a program"));
    ASSERT_TRUE(harness::WriteFileBytes(folder + L"\\KbxExtPackage.msix", "package"));
    auto program = Start(tool, L"-setup", {{L"sfxcmd", std::wstring(L"-s")}});
    bool exited = false;
    for (int i = 0; i < 600 && !exited; ++i) {
        ASSERT_TRUE(harness::VisibleTopLevelWindows(program->ProcessId()).empty()) << "a silent setup showed a box";
        exited = program->WaitForExit(50);
    }
    ASSERT_TRUE(exited);
    EXPECT_EQ(0u, program->ExitCode());
    EXPECT_EQ(L"<missing>", RegText(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup", L"NewContextMenu"));
}

}  // namespace
