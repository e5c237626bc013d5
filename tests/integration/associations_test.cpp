// Taking single extensions over and giving them back, on real keys of the test prefix's classes
// root; the saved previous state under the user's product key; the New-menu templates.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "association_test_support.h"
#include "harness/refused_key.h"
#include "harness/test_files.h"
#include "integration/associations.h"
#include "integration/new_file_templates.h"

using namespace assoc_test;

namespace {

const wchar_t kExt[] = L".kvtest";
const wchar_t kMenuItemsPath[] = L"Software\\Korvid\\Setup\\MenuItems";

// Builds the path of the extension's New-menu subkey, for example ".kvtest" gives
// ".kvtest\ShellNew", where the template entry's FileName or NullFile value lives.
std::wstring ShellNew(const std::wstring& extension) { return extension + L"\\ShellNew"; }

class AssociationsTest : public CleanAssociationsTest {
protected:
    // Every test here starts from the base fixture's clean state and then also claims the
    // extensions it writes below the classes root.
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        // ".rev" and "ParityTool.rev" are listed because the recovery-volume tests write both
        // keys; listing them makes the fixture remove them before and after each test.
        UseExtensions({kExt, L".rev", L"ParityTool.rev"});
    }
};

TEST_F(AssociationsTest, TakeOverSavesThePreviousClassAndGiveBackWritesItAgain)
{
    // Runs the same take-over and give-back cycle twice: once as a plain type and once as ZIP. The
    // only difference expected is the class written: "Korvid" or "Korvid.ZIP".
    for (bool isZip : {false, true}) {
        // A foreign owner with an extra value, so give-back must restore both the default value
        // and "Content Type".
        RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"PackTool.gz");
        RawSetString(HKEY_CLASSES_ROOT, kExt, L"Content Type", L"application/gzip");
        AssociateExtension(kExt, RowChange::Apply, (isZip ? TemplateKind::Zip : TemplateKind::None), ShellExtension::Off);
        EXPECT_EQ(isZip ? L"Korvid.ZIP" : L"Korvid", RawString(HKEY_CLASSES_ROOT, kExt, L""));
        // Exist 1 records that the extension's key was there before the take-over.
        EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist"));
        EXPECT_EQ(L"PackTool.gz", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type"));
        // The type had no New-menu entry, so the saved ShellNew value is empty.
        EXPECT_EQ(L"", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"ShellNew"));
        EXPECT_TRUE(IsAssociatedWithProduct(kExt));

        AssociateExtension(kExt, RowChange::Remove, (isZip ? TemplateKind::Zip : TemplateKind::None), ShellExtension::Off);
        EXPECT_EQ(L"PackTool.gz", RawString(HKEY_CLASSES_ROOT, kExt, L""));
        EXPECT_EQ(L"application/gzip", RawString(HKEY_CLASSES_ROOT, kExt, L"Content Type"));
        EXPECT_FALSE(IsAssociatedWithProduct(kExt));
        // The saved state is removed between rounds so that the second round saves afresh instead
        // of finding the first round's record.
        RawDeleteTree(HKEY_CURRENT_USER, BackupKey(kExt));
    }
}

// The second take-over sees the class is already the product's own, so the backup from the first
// call must not be overwritten with "Korvid.ZIP".
TEST_F(AssociationsTest, RepeatedTakeOverKeepsTheFirstSavedState)
{
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"CompressedFolder");
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::Off);
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::Off);
    EXPECT_EQ(L"CompressedFolder", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type"));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist"));
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::Off);
    EXPECT_EQ(L"CompressedFolder", RawString(HKEY_CLASSES_ROOT, kExt, L""));
}

// The first half checks that with no key beforehand, Exist is saved as 0 and give-back deletes the
// key. The second half adds a subkey after the take-over, so give-back may only remove the default
// value it wrote.
TEST_F(AssociationsTest, ExtensionWithoutKeyGoesAgainUnlessSomethingWasAddedBelowIt)
{
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist"));
    EXPECT_EQ(L"", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type"));
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kExt));

    AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
    // OpenWithProgids stands for anything another program adds below the extension while it is
    // ours.
    RawCreateKey(HKEY_CLASSES_ROOT, std::wstring(kExt) + L"\\OpenWithProgids");
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::wstring(kExt) + L"\\OpenWithProgids"));
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kExt, L"")) << "the default value was ours";
}

// A saved Type that names one of the product's own classes, in any letter case, is not written
// back. The default value is left empty instead, so the extension does not stay bound to the
// product after give-back.
TEST_F(AssociationsTest, SavedTypeNamingTheArchiverGivesBackAnEmptyClass)
{
    // Covers both product classes plus lower- and upper-case spellings, so the comparison must
    // ignore case.
    for (const wchar_t* saved : {L"Korvid", L"Korvid.ZIP", L"korvid.zip", L"KORVID"}) {
        RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"Korvid");
        // The backup is written raw, as if an earlier take-over had recorded a previous owner with
        // that name.
        RawSetDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist", 1);
        RawSetString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type", saved);
        AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
        EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, kExt, L"")) << saved;
    }
}

TEST_F(AssociationsTest, LowerCaseClassCountsAsOurs)
{
    // The class is set with lower-case letters that no take-over here writes, to check that
    // recognition ignores case.
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"korvid.zip");
    RawSetDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist", 1);
    RawSetString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type", L"PackTool.zip");
    EXPECT_TRUE(IsAssociatedWithProduct(kExt));
    // Already ours: the first owner stays saved.
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::Off);
    EXPECT_EQ(L"PackTool.zip", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type"));
    // The class is set again to the lower-case spelling so that give-back is tested against that
    // exact spelling, not against what the Apply call just wrote.
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"korvid.zip");
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::Off);
    EXPECT_EQ(L"PackTool.zip", RawString(HKEY_CLASSES_ROOT, kExt, L""));
}

TEST_F(AssociationsTest, ForeignExtensionIsLeftAloneWhenNotChosen)
{
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"PackTool.xz");
    // Remove on a type the product does not own changes nothing and saves nothing, even with a
    // template kind and the shell extension on.
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Kbx, ShellExtension::On);
    EXPECT_EQ(L"PackTool.xz", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, BackupKey(kExt)));
    // An extension with no key at all must not get one created by a Remove.
    AssociateExtension(L".kvtest-none", RowChange::Remove, TemplateKind::None, ShellExtension::Off);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L".kvtest-none"));
}

TEST_F(AssociationsTest, LongOrUnreadableClassDoesNotCountAsOurs)
{
    // "Korvid" followed by 100 spaces, 106 characters in all: a class that only starts with the
    // product's name does not count, and neither does one too long to read as a product class.
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", std::wstring(L"Korvid") + std::wstring(100, L' '));
    EXPECT_FALSE(IsAssociatedWithProduct(kExt));
    // "Korvid.REV" is a product class, but not one of the archive classes, so an extension
    // pointing to it is not counted as associated.
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"Korvid.REV");
    EXPECT_FALSE(IsAssociatedWithProduct(kExt));
}

TEST_F(AssociationsTest, RecordKeepsTheOwnersKindAndItsNewMenuEntry)
{
    HKEY key = nullptr;
    // The owner is written with the raw API so that its registry type is REG_EXPAND_SZ. The test
    // then checks that this type, not only the text, survives the round trip.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kExt, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                             nullptr));
    const wchar_t owner[] = L"%PackTool%.zip";
    // sizeof(owner) includes the terminating null, as REG_EXPAND_SZ data should.
    RegSetValueExW(key, L"", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(owner), sizeof(owner));
    RegCloseKey(key);
    RawSetString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName", L"C:\\PackTool\\empty.zip");

    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"Korvid.ZIP", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, BackupKey(kExt), L"Exist"));
    EXPECT_EQ(L"%PackTool%.zip", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type"));
    // TypeKind keeps the registry type of the saved class, so give-back can write the value back
    // with the same type.
    EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), RawDword(HKEY_CURRENT_USER, BackupKey(kExt), L"TypeKind"));
    // The previous template's FileName is saved, so give-back can restore it after the product's
    // own template replaced it.
    EXPECT_EQ(L"C:\\PackTool\\empty.zip", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"ShellNew"));

    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
    DWORD type = 0;
    wchar_t text[32] = {};
    DWORD bytes = sizeof(text);
    // RRF_NOEXPAND returns the stored text unexpanded and reports REG_EXPAND_SZ as the type. The
    // 32-character buffer holds the 14-character owner.
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CLASSES_ROOT, kExt, L"", RRF_RT_ANY | RRF_NOEXPAND, &type, text, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), type);
    EXPECT_EQ(std::wstring(owner), text);
    // The foreign FileName is back after give-back, not the product's template path.
    EXPECT_EQ(L"C:\\PackTool\\empty.zip", RawString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName"));
}

TEST_F(AssociationsTest, ATypeWhoseKeyRefusesOurClassStaysWithItsOwner)
{
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"PackTool.xz");
    {
        // The refusal lasts only for this block. After it, the key takes writes again, so the
        // assertions after the block check what the refused take-over left.
        harness::RefusedKey refused(HKEY_CLASSES_ROOT, kExt);
        ASSERT_TRUE(refused.refused());
        // The class write fails, so the foreign owner must stay and no ownership may be recorded.
        AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::Off);
        EXPECT_EQ(L"PackTool.xz", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    }
    EXPECT_FALSE(IsAssociatedWithProduct(kExt));
    // Not ours, so giving the type back leaves it as it is.
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::Off);
    EXPECT_EQ(L"PackTool.xz", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kExt));
}

// Each row: what the extension's template entry is before, the call, and what it is afterwards.
TEST_F(AssociationsTest, TemplateEntriesFollowTheEffectTable)
{
    // The two template paths the product installs, next to the executable: one for its own type
    // and one for ZIP.
    const std::wstring kbxTemplate = BesideExecutable(L"kbxnew.dat");
    const std::wstring zipTemplate = BesideExecutable(L"zipnew.dat");
    struct Case {
        const char* label;
        // The three states of the entry before the call. nullptr means no entry, the empty string
        // means a NullFile value, and any other text is a FileName.
        const wchar_t* before;  // nullptr: no entry; L"": NullFile; else FileName
        bool associate;
        bool shellExt;
        bool isKbx;
        bool isZip;
        // Used only when the product's template is not installed. It says which FileName, if any,
        // must remain; expectedNullFile says whether NullFile must remain.
        const wchar_t* expectedFileName;  // nullptr: no FileName
        bool expectedNullFile;
    } cases[] = {
        {"kbx taken with template", L"C:\\Other\\new.kbx", true, true, true, false, nullptr, false},
        {"zip taken with template", L"", true, true, false, true, nullptr, false},
        {"zip taken without shell extension", L"", true, false, false, true, nullptr, true},
        {"kbx taken without shell extension", L"C:\\Other\\new.kbx", true, false, true, false, L"C:\\Other\\new.kbx",
         false},
        {"other row keeps its entry", L"C:\\Other\\new.kbx", true, true, false, false, L"C:\\Other\\new.kbx", false},
    };
    // Each row starts from scratch: no extension key, no backup, and a foreign class
    // "OtherArc.file". This makes every take-over save a previous owner.
    for (const Case& c : cases) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        RawDeleteTree(HKEY_CURRENT_USER, BackupKey(kExt));
        RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"OtherArc.file");
        if (c.before) {
            // An empty before-text selects a NullFile entry, the form that creates an empty file.
            if (c.before[0] == 0) {
                RawSetString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"NullFile", L"");
            } else {
                RawSetString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName", c.before);
            }
        }
        // Example: "zip taken without shell extension" starts with NullFile and takes over as ZIP
        // with the extension off. No template is installed, so NullFile must survive and no
        // FileName may appear.
        AssociateExtension(kExt, (c.associate ? RowChange::Apply : RowChange::Remove), KindOf(c.isKbx, c.isZip), (c.shellExt ? ShellExtension::On : ShellExtension::Off));
        const std::wstring templatePath = c.isKbx ? kbxTemplate : zipTemplate;
        // The product's template replaces the entry only when the shell extension is on and the
        // type is the product's own or ZIP. The "other row" case is neither, so its foreign
        // FileName stays.
        const bool installed = c.shellExt && (c.isKbx || c.isZip);
        const std::wstring fileName = RawString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName");
        if (installed) {
            EXPECT_EQ(templatePath, fileName) << c.label;
            EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, ShellNew(kExt), L"NullFile")) << c.label;
        } else {
            // "<missing>" is what RawString returns for an absent value, so a null expectation
            // means no FileName may exist.
            EXPECT_EQ(c.expectedFileName ? c.expectedFileName : L"<missing>", fileName) << c.label;
            EXPECT_EQ(c.expectedNullFile, ValueExists(HKEY_CLASSES_ROOT, ShellNew(kExt), L"NullFile")) << c.label;
        }
        if (c.isKbx || c.isZip) {
            // A NullFile entry is saved as "*", which tells it apart from a FileName and from the
            // empty text saved when there was no entry.
            const wchar_t* saved = c.before[0] == 0 ? L"*" : c.before;
            EXPECT_EQ(saved, RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"ShellNew")) << c.label;
        }

        // Giving the type back gives the previous entry back.
        AssociateExtension(kExt, RowChange::Remove, KindOf(c.isKbx, c.isZip), (c.shellExt ? ShellExtension::On : ShellExtension::Off));
        EXPECT_EQ(L"OtherArc.file", RawString(HKEY_CLASSES_ROOT, kExt, L"")) << c.label;
        // A NullFile row must come back as NullFile only, without a FileName left from the
        // product's template.
        if (c.before[0] == 0) {
            EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName")) << c.label;
            EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"NullFile")) << c.label;
        } else {
            EXPECT_EQ(c.before, RawString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName")) << c.label;
        }
    }
}

TEST_F(AssociationsTest, TemplateIsInstalledAgainWhenAlreadyOurs)
{
    // The first take-over finds no key, so nothing foreign is saved and the zip template is
    // installed.
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    RawSetString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName", L"C:\\elsewhere.zip");
    // The entry was changed while the type was already ours. A second take-over reinstalls the
    // product's template instead of keeping the changed entry.
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(BesideExecutable(L"zipnew.dat"), RawString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName"));
    // Still empty: the second call treats the changed entry as ours and does not save it as a
    // previous state.
    EXPECT_EQ(L"", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"ShellNew"));
}

TEST_F(AssociationsTest, NewMenuSwitchesDecidePerType)
{
    // A per-type switch under the user's setup key: NewZIP set to 0 turns off only the ZIP
    // template.
    RawSetDword(HKEY_CURRENT_USER, kMenuItemsPath, L"NewZIP", 0);
    EXPECT_FALSE(NewFileTemplateWanted(ShellExtension::On, TemplateKind::Zip));
    EXPECT_TRUE(NewFileTemplateWanted(ShellExtension::On, TemplateKind::Kbx));
    // TemplateKind::None is still reported as wanted, since only the ZIP switch was turned off.
    EXPECT_TRUE(NewFileTemplateWanted(ShellExtension::On, TemplateKind::None));
    // With the shell extension off no template is wanted, whatever the switches say.
    EXPECT_FALSE(NewFileTemplateWanted(ShellExtension::Off, TemplateKind::Kbx));

    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"Korvid.ZIP", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    // The class is still taken, but with the ZIP switch off no New-menu key is written at all.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ShellNew(kExt)));
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Kbx, ShellExtension::On);
    EXPECT_EQ(BesideExecutable(L"kbxnew.dat"), RawString(HKEY_CLASSES_ROOT, ShellNew(kExt), L"FileName"));

    // NewKBX is the matching switch for the product's own type.
    RawSetDword(HKEY_CURRENT_USER, kMenuItemsPath, L"NewKBX", 0);
    EXPECT_FALSE(NewFileTemplateWanted(ShellExtension::On, TemplateKind::Kbx));
}

TEST_F(AssociationsTest, TemplateFilesHaveTheirExactBytesAndAreRewrittenOnlyWhenTheSizeIsWrong)
{
    const std::wstring kbx = BesideExecutable(L"kbxnew.dat");
    const std::wstring zip = BesideExecutable(L"zipnew.dat");
    InstallNewFileTemplate(kExt, TemplateKind::Kbx);
    InstallNewFileTemplate(kExt, TemplateKind::Zip);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kKbxTemplateBytes), 24), ReadBytes(kbx));
    // 22 bytes: the ZIP end-of-central-directory signature followed by 18 zero bytes, which is an
    // archive with no entries.
    const std::string emptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    EXPECT_EQ(emptyZip, ReadBytes(zip));

    struct Case {
        std::string contents;
        bool rewritten;
    } cases[] = {{"", true}, {std::string(21, 'x'), true}, {std::string(23, 'x'), true}, {std::string(22, 'x'), false}};
    for (const Case& c : cases) {
        harness::WriteFileBytes(zip, c.contents);
        InstallNewFileTemplate(kExt, TemplateKind::Zip);
        // The file's size is streamed after the failure so the failing row can be identified.
        EXPECT_EQ(c.rewritten ? emptyZip : c.contents, ReadBytes(zip)) << c.contents.size();
    }
}

// Found mending: the template's key below the extension made the extension's own removal fail, so an
// empty key of the product's type or ZIP was left behind.
TEST_F(AssociationsTest, GivingBackATemplateTypeWithoutKeyLeavesNothing)
{
    // Checks both template kinds, because each writes a ShellNew subkey that give-back must delete
    // together with the extension key.
    for (bool isKbx : {true, false}) {
        AssociateExtension(kExt, RowChange::Apply, (isKbx ? TemplateKind::Kbx : TemplateKind::Zip), ShellExtension::On);
        ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, ShellNew(kExt)));
        AssociateExtension(kExt, RowChange::Remove, (isKbx ? TemplateKind::Kbx : TemplateKind::Zip), ShellExtension::On);
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kExt)) << isKbx;
        // The backup is cleared so that the second round's take-over again finds no key and saves
        // Exist 0.
        RawDeleteTree(HKEY_CURRENT_USER, BackupKey(kExt));
    }
}

TEST_F(AssociationsTest, GivingBackATypeThatHadNoEntryLeavesNoEmptyEntryKey)
{
    // The foreign owner had a key but no New-menu entry, so give-back must delete the ShellNew
    // subkey the take-over created.
    RawSetString(HKEY_CLASSES_ROOT, kExt, L"", L"OtherArc.zip");
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"OtherArc.zip", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ShellNew(kExt)));
}

TEST_F(AssociationsTest, ClassesCarryTheOpenCommandAndIcons)
{
    // Empty icon arguments make the classes use the program's own icons: index 0 for both archive
    // classes and index 1 for the recovery-volume class.
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    const std::wstring program = BesideExecutable(L"Korvid.exe");
    // Both the program path and the %1 placeholder are quoted so that paths with spaces reach the
    // program as one argument each.
    const std::wstring command = L"\"" + program + L"\" \"%1\"";
    EXPECT_EQ(L"Korvid archive", RawString(HKEY_CLASSES_ROOT, L"Korvid", L""));
    EXPECT_EQ(L"Korvid ZIP archive", RawString(HKEY_CLASSES_ROOT, L"Korvid.ZIP", L""));
    EXPECT_EQ(L"Korvid recovery volume", RawString(HKEY_CLASSES_ROOT, L"Korvid.REV", L""));
    // Registering the classes also takes ".rev" for the recovery-volume class.
    EXPECT_EQ(L"Korvid.REV", RawString(HKEY_CLASSES_ROOT, L".rev", L""));
    for (const wchar_t* className : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"})
        EXPECT_EQ(command, RawString(HKEY_CLASSES_ROOT, std::wstring(className) + L"\\shell\\open\\command", L""));
    EXPECT_EQ(program + L",0", RawString(HKEY_CLASSES_ROOT, L"Korvid\\DefaultIcon", L""));
    EXPECT_EQ(program + L",0", RawString(HKEY_CLASSES_ROOT, L"Korvid.ZIP\\DefaultIcon", L""));
    EXPECT_EQ(program + L",1", RawString(HKEY_CLASSES_ROOT, L"Korvid.REV\\DefaultIcon", L""));
}

TEST_F(AssociationsTest, ExistingIconsStayAndGivenIconsFillEmptyOnes)
{
    RawSetString(HKEY_CLASSES_ROOT, L"Korvid\\DefaultIcon", L"", L"C:\\Themes\\archive.ico");
    // An existing but empty icon value counts as missing and gets the given icon; the non-empty
    // one is kept.
    RawSetString(HKEY_CLASSES_ROOT, L"Korvid.ZIP\\DefaultIcon", L"", L"");
    ASSERT_TRUE(RegisterAssociationClasses(L"C:\\Icons\\a.ico,3", L"C:\\Icons\\v.ico,4"));
    EXPECT_EQ(L"C:\\Themes\\archive.ico", RawString(HKEY_CLASSES_ROOT, L"Korvid\\DefaultIcon", L""));
    EXPECT_EQ(L"C:\\Icons\\a.ico,3", RawString(HKEY_CLASSES_ROOT, L"Korvid.ZIP\\DefaultIcon", L""));
    EXPECT_EQ(L"C:\\Icons\\v.ico,4", RawString(HKEY_CLASSES_ROOT, L"Korvid.REV\\DefaultIcon", L""));
    // A later call with empty icons must not replace the icon that was already there.
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    EXPECT_EQ(L"C:\\Themes\\archive.ico", RawString(HKEY_CLASSES_ROOT, L"Korvid\\DefaultIcon", L""));
}

TEST_F(AssociationsTest, RefusedFirstClassWriteStopsEverything)
{
    {
        harness::RefusedKey refused(HKEY_CLASSES_ROOT, L"Korvid");
        ASSERT_TRUE(refused.refused());
        // The first class write fails, so the call reports failure and must write nothing else.
        EXPECT_FALSE(RegisterAssociationClasses(L"", L""));
    }
    // None of the classes, nor ".rev", may be partly written.
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, L"Korvid", L""));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Korvid.ZIP"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L".rev"));
    // With the key's rights back the same call succeeds.
    EXPECT_TRUE(RegisterAssociationClasses(L"", L""));
    EXPECT_EQ(L"Korvid archive", RawString(HKEY_CLASSES_ROOT, L"Korvid", L""));
}

// Found mending: ".rev" was taken without saving its owner and removed outright at uninstall.
TEST_F(AssociationsTest, RevIsSavedOnceAndGivenBackToItsOwner)
{
    // ".rev" starts owned by another program, with a content type and a subkey, and its class has
    // an open command. All of these must still be there after RestoreRevExtension.
    RawSetString(HKEY_CLASSES_ROOT, L".rev", L"", L"ParityTool.rev");
    RawSetString(HKEY_CLASSES_ROOT, L".rev", L"Content Type", L"application/x-rev");
    RawCreateKey(HKEY_CLASSES_ROOT, L".rev\\OpenWithProgids");
    RawSetString(HKEY_CLASSES_ROOT, L"ParityTool.rev\\shell\\open\\command", L"", L"\"C:\\Parity\\p.exe\" \"%1\"");

    // Registering the classes saves ".rev"'s previous owner, as single-extension take-overs do.
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    EXPECT_EQ(L"Korvid.REV", RawString(HKEY_CLASSES_ROOT, L".rev", L""));
    EXPECT_EQ(1u, RawDword(HKEY_CURRENT_USER, BackupKey(L".rev"), L"Exist"));
    EXPECT_EQ(L"ParityTool.rev", RawString(HKEY_CURRENT_USER, BackupKey(L".rev"), L"Type"));
    // A second registration sees ".rev" is already ours and keeps the first saved owner.
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    EXPECT_EQ(L"ParityTool.rev", RawString(HKEY_CURRENT_USER, BackupKey(L".rev"), L"Type"));

    RestoreRevExtension();
    EXPECT_EQ(L"ParityTool.rev", RawString(HKEY_CLASSES_ROOT, L".rev", L""));
    EXPECT_EQ(L"application/x-rev", RawString(HKEY_CLASSES_ROOT, L".rev", L"Content Type"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L".rev\\OpenWithProgids"));
    EXPECT_EQ(L"\"C:\\Parity\\p.exe\" \"%1\"",
              RawString(HKEY_CLASSES_ROOT, L"ParityTool.rev\\shell\\open\\command", L""));
}

TEST_F(AssociationsTest, RevWithoutPreviousKeyIsRemovedAndAForeignRevIsLeftAlone)
{
    // ".rev" had no key before, so the saved Exist is 0 and restoring deletes the key.
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    EXPECT_EQ(0u, RawDword(HKEY_CURRENT_USER, BackupKey(L".rev"), L"Exist"));
    RestoreRevExtension();
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L".rev"));

    // Another program took ".rev" after us: it keeps it.
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    // After our registration, ".rev" is rewritten to point to another class. RestoreRevExtension
    // must see that it is no longer ours and leave it unchanged.
    RawSetString(HKEY_CLASSES_ROOT, L".rev", L"", L"ParityTool.rev");
    RestoreRevExtension();
    EXPECT_EQ(L"ParityTool.rev", RawString(HKEY_CLASSES_ROOT, L".rev", L""));
}

}  // namespace
