// The record of each type's previous owner is kept where every account's run finds it: another
// administrator's uninstall, a deployment tool running as SYSTEM, a profile reset all lose the
// user's product key. A type whose owner could not be kept is never taken.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "association_test_support.h"
#include "harness/refused_key.h"
#include "harness/test_files.h"
#include "integration/associations.h"
#include "integration/extension_records.h"
#include "settings/settings_store.h"

using namespace assoc_test;

namespace {

const wchar_t kExt[] = L".kvtest";
const std::wstring kShellNew = std::wstring(kExt) + L"\\ShellNew";
const wchar_t kMachineSetup[] = L"Software\\Korvid\\Setup";

std::wstring MachineRecord(const std::wstring& extension) { return std::wstring(kMachineSetup) + L"\\" + extension; }

void SetValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD bytes)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CLASSES_ROOT, path.c_str(), name, type, data, bytes));
}

void SetText(const std::wstring& path, const wchar_t* name, DWORD type, const std::wstring& text)
{
    SetValue(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// The user's settings gone, as for a run by another account.
void LoseUserSettings()
{
    RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
    ReplaceSettingsStore(nullptr);
}

class ExtensionRecordsTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        UseExtensions({kExt, L".rev"});
    }
};

// What a real machine holds: typed owners, a key without a default value, a type without a key,
// the rich New-menu entry of ZIP and an expandable template name of another archiver.
struct Owner {
    const char* label;
    void (*prepare)();
    bool isKbx;
    bool isZip;
};

const BYTE kZipData[] = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0x7F};

const Owner kOwners[] = {
    {"ZIP folder with a rich entry",
     [] {
         SetText(kExt, L"", REG_SZ, L"CompressedFolder");
         SetValue(kShellNew, L"Data", REG_BINARY, kZipData, sizeof(kZipData));
         SetText(kShellNew, L"ItemName", REG_EXPAND_SZ, L"@%SystemRoot%\\system32\\zipfldr.dll,-10194");
         SetText(kShellNew, L"IconPath", REG_SZ, L"C:\\Program Files\\OtherArc\\zip.ico,0");
     },
     false, true},
    {"expandable owner, expandable template",
     [] {
         SetText(kExt, L"", REG_EXPAND_SZ, L"OtherArc.%KIND%");
         SetText(kShellNew, L"FileName", REG_EXPAND_SZ, L"%ProgramFiles%\\OtherArc\\new.kbx");
     },
     true, false},
    {"empty-file entry only",
     [] {
         SetText(kExt, L"", REG_SZ, L"CompressedFolder");
         SetText(kShellNew, L"NullFile", REG_SZ, L"");
     },
     false, true},
    {"values but no default value",
     [] {
         SetText(kExt, L"Content Type", REG_SZ, L"application/x-kvtest");
         SetText(kExt, L"PerceivedType", REG_SZ, L"compressed");
     },
     false, false},
    {"no key at all", [] {}, false, false},
};

TEST_F(ExtensionRecordsTest, AnotherAccountGivesEveryTypeBackExactly)
{
    for (const Owner& owner : kOwners) {
        for (bool secondSetup : {false, true}) {
            RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
            owner.prepare();
            const std::vector<std::wstring> before = ExportExtension(kExt);

            AssociateExtension(kExt, RowChange::Apply, KindOf(owner.isKbx, owner.isZip), ShellExtension::On);
            ASSERT_TRUE(IsAssociatedWithProduct(kExt)) << owner.label;
            LoseUserSettings();
            if (secondSetup) {
                // The other account's setup finds the type ours: it records nothing, and what it
                // finds stays.
                AssociateExtension(kExt, RowChange::Apply, KindOf(owner.isKbx, owner.isZip), ShellExtension::On);
                EXPECT_EQ(L"<missing>", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type")) << owner.label;
                EXPECT_NE(L"Korvid", RawString(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Type")) << owner.label;
                EXPECT_NE(L"Korvid.ZIP", RawString(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Type")) << owner.label;
                LoseUserSettings();
            }
            AssociateExtension(kExt, RowChange::Remove, KindOf(owner.isKbx, owner.isZip), ShellExtension::On);

            const std::vector<std::wstring> after = ExportExtension(kExt);
            EXPECT_TRUE(before == after) << owner.label << (secondSetup ? ", second setup" : "") << "\n"
                                         << ExportDifference(before, after);
            RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
        }
    }
}

// An installation made before the machine's record has only the user's. Its own account still gives
// the types back, and a setup by that account keeps the record for the machine as well.
TEST_F(ExtensionRecordsTest, AnOlderInstallationsUserRecordStillCountsAndIsKeptForTheMachine)
{
    for (bool setupAgain : {false, true}) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        SetText(kExt, L"", REG_SZ, L"PackTool.gz");
        SetText(kExt, L"Content Type", REG_SZ, L"application/gzip");
        const std::vector<std::wstring> before = ExportExtension(kExt);
        // As an older setup left it: the user's record only, without "TypeKind".
        SetText(kExt, L"", REG_SZ, L"Korvid");
        RawSetDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist", 1);
        RawSetString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type", L"PackTool.gz");
        RawSetString(HKEY_CURRENT_USER, BackupKey(kExt), L"ShellNew", L"");
        ReplaceSettingsStore(nullptr);

        if (setupAgain) {
            AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
            EXPECT_EQ(L"PackTool.gz", RawString(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Type"));
            EXPECT_EQ(1u, RawDword(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Exist"));
            LoseUserSettings();
        }
        AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
        const std::vector<std::wstring> after = ExportExtension(kExt);
        EXPECT_TRUE(before == after) << setupAgain << "\n" << ExportDifference(before, after);
        RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
        RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
    }
}

// A user's record left by an installation another account removed since names an owner of then;
// the machine's record, written at every take-over, names the owner the type had now.
TEST_F(ExtensionRecordsTest, TheMachinesRecordIsReadBeforeAUsersLeftOver)
{
    SetText(kExt, L"", REG_SZ, L"NewOwner.file");
    RawSetDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist", 1);
    RawSetString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type", L"FormerOwner.file");
    ReplaceSettingsStore(nullptr);
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
    RawSetString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type", L"FormerOwner.file");
    ReplaceSettingsStore(nullptr);
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
    EXPECT_EQ(L"NewOwner.file", RawString(HKEY_CLASSES_ROOT, kExt, L""));
}

// The machine's record cannot be written (its key refuses values): the type stays its owner's,
// with its New-menu entry, whatever the user's record says.
TEST_F(ExtensionRecordsTest, ATypeWhoseRecordCannotBeWrittenIsNotTaken)
{
    for (const Owner& owner : kOwners) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        owner.prepare();
        const std::vector<std::wstring> before = ExportExtension(kExt);
        {
            harness::RefusedKey refused(HKEY_LOCAL_MACHINE, MachineRecord(kExt));
            ASSERT_TRUE(refused.refused());
            AssociateExtension(kExt, RowChange::Apply, KindOf(owner.isKbx, owner.isZip), ShellExtension::On);
        }
        EXPECT_FALSE(IsAssociatedWithProduct(kExt)) << owner.label;
        const std::vector<std::wstring> after = ExportExtension(kExt);
        EXPECT_TRUE(before == after) << owner.label << "\n" << ExportDifference(before, after);
        // A later uninstall finds nothing of ours to give back.
        LoseUserSettings();
        AssociateExtension(kExt, RowChange::Remove, KindOf(owner.isKbx, owner.isZip), ShellExtension::On);
        EXPECT_TRUE(before == ExportExtension(kExt)) << owner.label;
        RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
    }
}

// A run ended after the first value of a machine's record left the record in part ("Exist" alone,
// saying the type had no key), and the key now refuses values, so that no whole record can be
// written over it: the part is taken out and the type is not taken. Left in place, it would stand
// for the whole record at a give-back and take the owner's key away.
TEST_F(ExtensionRecordsTest, AMachineRecordInPartIsTakenOutWhenTheRestCannotBeWritten)
{
    SetText(kExt, L"", REG_SZ, L"OtherArc.kv");
    const std::vector<std::wstring> before = ExportExtension(kExt);
    RawSetDword(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Exist", 0);
    {
        harness::RefusedKey refused(HKEY_LOCAL_MACHINE, MachineRecord(kExt));
        ASSERT_TRUE(refused.refused());
        AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
    }
    EXPECT_FALSE(IsAssociatedWithProduct(kExt));
    EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Exist")) << "the record in part is left";
    EXPECT_TRUE(before == ExportExtension(kExt));
    RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
}

// The uninstall's give-back pass records nothing: ".rev", which another program has taken since,
// keeps the owner recorded at setup, and the settings file is not written in the middle of the
// uninstall.
TEST_F(ExtensionRecordsTest, TheGiveBackPassRecordsNothing)
{
    const std::wstring settings = BesideExecutable(L"Korvid.ini");
    const std::string text = "HKCU\\Setup\\.rev\\Exist=1\r\nHKCU\\Setup\\.rev\\Type=\"FirstRev\"\r\n";
    ASSERT_TRUE(harness::WriteFileBytes(settings, text));
    ReplaceSettingsStore(nullptr);
    SetText(L".rev", L"", REG_SZ, L"LaterRev");
    GiveBackAssociations();
    EXPECT_EQ(text, harness::ReadFileBytes(settings));
    ExtensionRecord record;
    EXPECT_TRUE(ReadExtensionRecord(L".rev", record));
    EXPECT_EQ(L"FirstRev", record.className);
    ReplaceSettingsStore(nullptr);
    DeleteFileW(settings.c_str());
}

// A settings file that is never written (its SaveSettings switch off, or read-only) would hold no
// record after the run: no type is taken then, and the file stays as it was.
TEST_F(ExtensionRecordsTest, ATypeIsNotTakenWhenTheSettingsFileCannotBeSaved)
{
    const std::wstring settings = BesideExecutable(L"Korvid.ini");
    for (bool readOnly : {false, true}) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        kOwners[0].prepare();
        const std::vector<std::wstring> before = ExportExtension(kExt);
        ASSERT_TRUE(harness::WriteFileBytes(settings, readOnly ? "Global\\Integration=1\r\n"
                                                               : "Global\\SaveSettings=0\r\n"));
        if (readOnly) SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_READONLY);
        const std::string unchanged = harness::ReadFileBytes(settings);
        ReplaceSettingsStore(nullptr);
        AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
        EXPECT_FALSE(IsAssociatedWithProduct(kExt)) << readOnly;
        ReplaceSettingsStore(nullptr);
        EXPECT_EQ(unchanged, harness::ReadFileBytes(settings)) << "the file was written after all";
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid")) << "a portable run keeps out of the registry";

        AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
        ReplaceSettingsStore(nullptr);
        const std::vector<std::wstring> after = ExportExtension(kExt);
        EXPECT_TRUE(before == after) << readOnly << "\n" << ExportDifference(before, after);
        SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(settings.c_str());
    }
}

// In registry mode the machine's records go with the uninstall. With a settings file in use the
// file holds the record, read by every account's run, and the registry's product key is not this
// installation's: nothing is written or deleted there.
TEST_F(ExtensionRecordsTest, TheMachinesRecordsAreInTheRegistryOnlyWithoutASettingsFile)
{
    const std::wstring settings = BesideExecutable(L"Korvid.ini");
    for (bool portable : {false, true}) {
        if (portable) {
            ASSERT_TRUE(harness::WriteFileBytes(settings, "Global\\Integration=1\r\n"));
            RawSetString(HKEY_LOCAL_MACHINE, MachineRecord(L".other"), L"Type", L"another installation's");
        }
        ReplaceSettingsStore(nullptr);
        SetText(kExt, L"", REG_SZ, L"PackTool.gz");
        AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
        EXPECT_EQ(portable ? L"<missing>" : L"PackTool.gz", RawString(HKEY_LOCAL_MACHINE, MachineRecord(kExt), L"Type"))
            << portable;
        if (portable) {
            // Another account's run of the portable installation reads the same file.
            RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
            ReplaceSettingsStore(nullptr);
        }
        AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
        EXPECT_EQ(L"PackTool.gz", RawString(HKEY_CLASSES_ROOT, kExt, L"")) << portable;
        DeleteMachineExtensionRecords();
        if (portable) {
            EXPECT_EQ(L"another installation's", RawString(HKEY_LOCAL_MACHINE, MachineRecord(L".other"), L"Type"));
        } else {
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid"));
        }
        ReplaceSettingsStore(nullptr);
        DeleteFileW(settings.c_str());
        RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
    }
}

// A settings file taking over from the registry: the record of an earlier installation, the
// machine's or (older) only the user's, is carried into the file, under the spelling it is looked
// up by (the registry's ".KVTEST" as ".kvtest"), and gives the type back.
TEST_F(ExtensionRecordsTest, ARecordIsCarriedIntoTheSettingsFileUnderTheSpellingItIsLookedUpBy)
{
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        SetText(kExt, L"", REG_SZ, L"Korvid.ZIP");
        RawSetDword(root, L"Software\\Korvid\\Setup\\.KVTEST", L"Exist", 1);
        RawSetString(root, L"Software\\Korvid\\Setup\\.KVTEST", L"Type", L"CompressedFolder");
        const std::wstring settings = BesideExecutable(L"Korvid.ini");
        ASSERT_TRUE(harness::WriteFileBytes(settings, "Global\\Integration=1\r\n"));
        ReplaceSettingsStore(nullptr);
        CarryExtensionRecordsIntoSettingsFile();
        AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::Off);
        EXPECT_EQ(L"CompressedFolder", RawString(HKEY_CLASSES_ROOT, kExt, L"")) << (root == HKEY_CURRENT_USER);
        ReplaceSettingsStore(nullptr);
        DeleteFileW(settings.c_str());
        RawDeleteTree(root, L"Software\\Korvid");
    }
}

}  // namespace
