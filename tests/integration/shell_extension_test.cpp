// Shell-extension registration as the registry shows it afterwards, run by the probe under
// Windows XP, 10 and 11 versions of the prefix.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "harness/recorded_runs.h"
#include "shell_test_support.h"

using namespace shelltest;

namespace {

// This is one of the two builds of the shell extension. It holds the class id, the handler name
// used under the shared types, the DLL file name and the registry view its class keys belong in:
// KEY_WOW64_32KEY for the 32-bit build, 0 for the test's own view.
struct Build {
    const wchar_t* classId;
    const wchar_t* handler;
    const wchar_t* dll;
    REGSAM view;
};

// The tests index this table: kBuilds[0] is the 32-bit build and kBuilds[1] the 64-bit one.
const Build kBuilds[] = {
    {kClassId32, L"Korvid32", L"kbxext32.dll", KEY_WOW64_32KEY},
    {kClassId64, L"Korvid", L"kbxext.dll", 0},
};

std::wstring Clsid(const Build& build) { return std::wstring(L"CLSID\\") + build.classId; }

// The context-menu handler keys of a build, with the default value each must carry.
struct NamedKey {
    std::wstring key;
    std::wstring value;
};

// Keys under the product's own types are named by class id and carry an empty default. Keys under
// the shared types *, Folder and lnkfile are named by handler, e.g.
// *\shellex\ContextMenuHandlers\Korvid32, and carry the class id as their default.
std::vector<NamedKey> ContextMenuKeys(const Build& build)
{
    const std::wstring id = build.classId;
    const std::wstring name = build.handler;
    return {{L"Korvid\\shellex\\ContextMenuHandlers\\" + id, L""},
            {L"Korvid.ZIP\\shellex\\ContextMenuHandlers\\" + id, L""},
            {L"*\\shellex\\ContextMenuHandlers\\" + name, id},
            {L"Folder\\shellex\\ContextMenuHandlers\\" + name, id},
            {L"lnkfile\\shellex\\ContextMenuHandlers\\" + name, id}};
}

// These handlers are expected whatever the context-menu choice. Property sheets are named by class
// id with an empty default, drag-and-drop by handler name with the class id as default.
std::vector<NamedKey> HandlerKeys(const Build& build)
{
    const std::wstring id = build.classId;
    const std::wstring name = build.handler;
    return {{L"Korvid\\shellex\\PropertySheetHandlers\\" + id, L""},
            {L"Korvid.ZIP\\shellex\\PropertySheetHandlers\\" + id, L""},
            {L"exefile\\shellex\\PropertySheetHandlers\\" + id, L""},
            {L"Folder\\shellex\\DragDropHandlers\\" + name, id},
            {L"Drive\\shellex\\DragDropHandlers\\" + name, id}};
}

class ShellExtensionTest : public ::testing::Test {
protected:
    void SetUp() override { CleanShellRegistrations(); }
    void TearDown() override { CleanShellRegistrations(); }

    void ExpectBuildRegistered(const ProbeFolder& folder, const Build& build, bool contextMenu)
    {
        SCOPED_TRACE(build.handler);
        // Class keys in the build's own view and nowhere else.
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, Clsid(build), L"", build.view), L"Korvid");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, Clsid(build) + L"\\InProcServer32", L"", build.view),
                  folder.File(build.dll));
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, Clsid(build) + L"\\InProcServer32", L"ThreadingModel", build.view),
                  L"Apartment");
        // This checks the opposite view: view 0 for the 32-bit build (KEY_WOW64_32KEY), the 32-bit
        // view for the 64-bit build (0). The class keys must therefore sit in the build's own view
        // only.
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, Clsid(build), build.view ? 0 : KEY_WOW64_32KEY));
        ExpectHandlersRegistered(build, contextMenu);
    }

    // Checks only the handler keys, not the class keys, so it also serves a build whose DLL was
    // missing.
    void ExpectHandlersRegistered(const Build& build, bool contextMenu)
    {
        for (const NamedKey& key : HandlerKeys(build)) EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, key.key, L""), key.value);
        // Only presence is checked, since both builds write these keys and the last one registered
        // decides their value.
        for (const wchar_t* drop : {L"Korvid\\shellex\\DropHandler", L"Korvid.ZIP\\shellex\\DropHandler"})
            EXPECT_TRUE(ReadText(HKEY_CLASSES_ROOT, drop, L"").has_value());
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kApprovedKey, build.classId), L"Korvid shell extension");
        for (const NamedKey& key : ContextMenuKeys(build)) {
            // With the classic menu off, the keys must be gone, not merely emptied.
            if (contextMenu)
                EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, key.key, L""), key.value) << key.key;
            else
                EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key.key)) << key.key;
        }
    }

    void ExpectNothingRegistered(const Build& build)
    {
        SCOPED_TRACE(build.handler);
        // Both views are checked, so a class key left in either fails.
        for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)})
            EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, Clsid(build), view));
        for (const NamedKey& key : HandlerKeys(build)) EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key.key)) << key.key;
        for (const NamedKey& key : ContextMenuKeys(build))
            EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key.key)) << key.key;
        for (const wchar_t* drop : {L"Korvid\\shellex\\DropHandler", L"Korvid.ZIP\\shellex\\DropHandler"})
            EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, drop));
        EXPECT_FALSE(ReadText(HKEY_LOCAL_MACHINE, kApprovedKey, build.classId).has_value());
    }

    // RegisteredApplications points at the Capabilities key; when the pointer is absent, the
    // Capabilities key must be gone too.
    static void ExpectDefaultPrograms(bool present)
    {
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Korvid").has_value(), present);
        if (!present) {
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid\\Capabilities"));
            return;
        }
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Korvid"),
                  L"Software\\Korvid\\Capabilities");
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, L"Software\\Korvid\\Capabilities", L"ApplicationDescription"),
                  L"Korvid");
        const std::wstring associations = L"Software\\Korvid\\Capabilities\\FileAssociations";
        // Every extension of every type, secondary ones included, whatever the user chose.
        const wchar_t* extensions[] = {L".kbx", L".cab", L".arj", L".lz",  L".tlz",  L".lzh", L".lha", L".7z",
                                       L".tar", L".gz",  L".tgz", L".uue", L".xxe",  L".uu",  L".bz2", L".tbz2",
                                       L".bz",  L".tbz", L".jar", L".iso", L".z",    L".taz", L".xz",  L".txz",
                                       L".zipx", L".zst", L".tzst", L".001"};
        for (const wchar_t* extension : extensions)
            EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, associations, extension), L"Korvid") << extension;
        // Only .zip maps to the Korvid.ZIP class; the 28 extensions above all map to Korvid.
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, associations, L".zip"), L"Korvid.ZIP");
    }
};

TEST_F(ShellExtensionTest, Windows10RegistersBothBuildsWithTheClassicMenuWhateverLegacyMenuSays)
{
    // SetUp runs once per test, so each pass gets its own scenario and folder and cleans up at its
    // end before the next pass.
    for (const wchar_t* flags : {L"shellExt", L"shellExt legacyMenu"}) {
        SCOPED_TRACE(flags);
        VersionScenario windows10(VersionScenario::Windows10);
        ProbeFolder folder(L"shellext-win10");
        folder.AddFile(L"kbxext.dll");
        folder.AddFile(L"kbxext32.dll");
        ProbeReport report = folder.Run(std::wstring(L"extensions ") + flags);
        ASSERT_TRUE(report.finished);
        ASSERT_FALSE(report.windows11);
        // 0xA00 holds major version 10 in the high byte and minor version 0 in the low one.
        ASSERT_EQ(report.versionWord, 0xA00u);

        // The classic menu is expected in both passes, because on Windows 10 legacyMenu changes
        // nothing.
        for (const Build& build : kBuilds) ExpectBuildRegistered(folder, build, true);
        // Both builds write the drop handlers; the 64-bit build, registered last, keeps them.
        for (const wchar_t* drop : {L"Korvid\\shellex\\DropHandler", L"Korvid.ZIP\\shellex\\DropHandler"})
            EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, drop, L""), kClassId64);
        ExpectDefaultPrograms(true);
        CleanShellRegistrations();
    }
}

TEST_F(ShellExtensionTest, Windows11WritesTheClassicMenuOnlyWithLegacyMenu)
{
    VersionScenario windows11(VersionScenario::Windows11);
    ProbeFolder folder(L"shellext-win11");
    folder.AddFile(L"kbxext.dll");
    folder.AddFile(L"kbxext32.dll");

    ProbeReport report = folder.Run(L"extensions shellExt legacyMenu");
    ASSERT_TRUE(report.finished);
    ASSERT_TRUE(report.windows11);
    for (const Build& build : kBuilds) ExpectBuildRegistered(folder, build, true);

    // Without legacyMenu the classic handlers written before are taken away again.
    report = folder.Run(L"extensions shellExt");
    ASSERT_TRUE(report.finished);
    // The second run in the same folder keeps the class, handler and Default Programs keys and
    // drops only the context-menu keys.
    for (const Build& build : kBuilds) ExpectBuildRegistered(folder, build, false);
    ExpectDefaultPrograms(true);
}

TEST_F(ShellExtensionTest, MissingDllSkipsOnlyItsClassKeys)
{
    VersionScenario windows10(VersionScenario::Windows10);
    ProbeFolder folder(L"shellext-no32");
    folder.AddFile(L"kbxext.dll");
    ASSERT_TRUE(folder.Run(L"extensions shellExt").finished);

    // The 64-bit build, whose DLL is present, is registered in full.
    ExpectBuildRegistered(folder, kBuilds[1], true);
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)})
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, Clsid(kBuilds[0]), view));
    // The 32-bit build's handler keys are still written even though its class keys are not.
    ExpectHandlersRegistered(kBuilds[0], true);
}

// The 32-bit class keys are where 32-bit programs look for them: below Wow6432Node.
TEST_F(ShellExtensionTest, ThirtyTwoBitClassKeysLandBelowWow6432Node)
{
    VersionScenario windows10(VersionScenario::Windows10);
    ProbeFolder folder(L"shellext-wow");
    folder.AddFile(L"kbxext32.dll");
    ASSERT_TRUE(folder.Run(L"extensions shellExt").finished);
    // Reading through the physical path rather than with KEY_WOW64_32KEY keeps the check
    // independent of how the view flag maps.
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE,
                       std::wstring(L"Software\\Classes\\Wow6432Node\\CLSID\\") + kClassId32 + L"\\InProcServer32", L""),
              folder.File(L"kbxext32.dll"));
}

TEST_F(ShellExtensionTest, UninstallOnWindows10RemovesEverything)
{
    VersionScenario windows10(VersionScenario::Windows10);
    ProbeFolder folder(L"shellext-remove10");
    folder.AddFile(L"kbxext.dll");
    folder.AddFile(L"kbxext32.dll");
    ASSERT_TRUE(folder.Run(L"extensions shellExt").finished);
    // Something of the archiver's own under the machine's product key goes with it.
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Korvid\\Other", L"x", REG_SZ, L"1", 4);

    // The uninstall must take the whole machine product key, including the Other subkey written
    // above that the extension run never created.
    ASSERT_TRUE(folder.Run(L"extensions uninstall").finished);
    for (const Build& build : kBuilds) ExpectNothingRegistered(build);
    ExpectDefaultPrograms(false);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid"));
}

TEST_F(ShellExtensionTest, UninstallOnWindows11RemovesThePackageOnceThroughThe64BitBuild)
{
    VersionScenario windows11(VersionScenario::Windows11);
    ProbeFolder folder(L"shellext-remove11");
    folder.AddFile(L"kbxext.dll");
    folder.AddFile(L"kbxext32.dll");
    folder.AddFile(L"KbxExtPackage.msix");
    const std::wstring installer = folder.File(L"KbxExtInstaller.exe");
    // The installer is replaced by a recorder so its starts can be counted.
    ASSERT_TRUE(harness::InstallRecorder(installer));
    ASSERT_TRUE(folder.Run(L"extensions shellExt legacyMenu").finished);
    // The install run with legacyMenu starts no installer.
    EXPECT_TRUE(harness::RecordedRuns(installer).empty());

    ASSERT_TRUE(folder.Run(L"extensions uninstall extAll").finished);
    for (const Build& build : kBuilds) ExpectNothingRegistered(build);
    ExpectDefaultPrograms(false);
    std::vector<harness::RecordedRun> runs = harness::RecordedRuns(installer);
    // There must be exactly one start, with only -Uninstall, although both builds were registered.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, std::vector<std::wstring>{L"-Uninstall"});
    // The uninstall leaves NewContextMenu at 0 under the user's Setup key.
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, L"Software\\Korvid\\Setup", L"NewContextMenu"), 0u);
}

// Before Vista there is no Default Programs facility; the uninstaller still clears the machine's
// product key.
TEST_F(ShellExtensionTest, WindowsXpHasNoDefaultProgramsData)
{
    VersionScenario xp(VersionScenario::WindowsXp);
    ProbeFolder folder(L"shellext-xp");
    folder.AddFile(L"kbxext.dll");
    ProbeReport report = folder.Run(L"extensions shellExt");
    ASSERT_TRUE(report.finished);
    // Below 0x600 means a major version under 6.
    ASSERT_LT(report.versionWord, 0x600u);
    ExpectBuildRegistered(folder, kBuilds[1], true);
    // No Default Programs data is written at all on this version, even right after setup.
    ExpectDefaultPrograms(false);

    // This is a value of the archiver's own under the machine product key, so the uninstall has to
    // take a key it did not create.
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Korvid\\Other", L"x", REG_SZ, L"1", 4);
    ASSERT_TRUE(folder.Run(L"extensions uninstall").finished);
    ExpectNothingRegistered(kBuilds[1]);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid"));
}

}  // namespace
