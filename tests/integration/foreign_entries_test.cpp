// What other programs keep under an archive type's key survives a take-over and its give-back to
// the byte: values of every type, entries of the New menu, values added while the type was ours,
// and the case where our record of the previous owner is gone.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "association_test_support.h"
#include "harness/test_files.h"
#include "integration/associations.h"

using namespace assoc_test;

namespace {

const wchar_t kExt[] = L".kvtest";
const std::wstring kShellNew = std::wstring(kExt) + L"\\ShellNew";

void SetValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD bytes)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CLASSES_ROOT, path.c_str(), name, type, data, bytes));
}

void SetText(const std::wstring& path, const wchar_t* name, DWORD type, const std::wstring& text)
{
    SetValue(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool AnyValueNames(const std::vector<std::wstring>& export_, const std::wstring& part)
{
    for (const std::wstring& line : export_)
        if (line.find(part) != std::wstring::npos) return true;
    return false;
}

class ForeignEntriesTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        UseExtensions({kExt});
    }

    // Takes the type over with our New-menu entry and gives it back; the registry must be as it was.
    void ExpectRoundTripExact(const char* label, bool isKbx, bool isZip)
    {
        const std::vector<std::wstring> before = ExportRegistry();
        AssociateExtension(kExt, RowChange::Apply, KindOf(isKbx, isZip), ShellExtension::On);
        EXPECT_EQ(isZip ? L"Korvid.ZIP" : L"Korvid", RawString(HKEY_CLASSES_ROOT, kExt, L"")) << label;
        if (isKbx || isZip) {
            EXPECT_EQ(BesideExecutable(isKbx ? L"kbxnew.dat" : L"zipnew.dat"),
                      RawString(HKEY_CLASSES_ROOT, kShellNew, L"FileName"))
                << label;
        }
        AssociateExtension(kExt, RowChange::Remove, KindOf(isKbx, isZip), ShellExtension::On);
        const std::vector<std::wstring> after = ExportRegistry();
        EXPECT_TRUE(before == after) << label << "\n" << ExportDifference(before, after);
        RawDeleteTree(HKEY_CURRENT_USER, BackupKey(kExt));
    }
};

TEST_F(ForeignEntriesTest, TypedDefaultsAndEveryNewMenuEntryComeBackToTheByte)
{
    const BYTE data[] = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0x7F};
    struct Case {
        const char* label;
        void (*prepare)(const BYTE* data, DWORD size);
        bool isKbx;
        bool isZip;
    } cases[] = {
        {"owner of expandable type, template name of expandable type",
         [](const BYTE*, DWORD) {
             SetText(kExt, L"", REG_EXPAND_SZ, L"OtherArc.%KIND%");
             SetText(kShellNew, L"FileName", REG_EXPAND_SZ, L"%ProgramFiles%\\OtherArc\\new.kbx");
         },
         true, false},
        {"rich entry: binary data, expandable item name, icon",
         [](const BYTE* bytes, DWORD size) {
             SetText(kExt, L"", REG_SZ, L"CompressedFolder");
             SetValue(kShellNew, L"Data", REG_BINARY, bytes, size);
             SetText(kShellNew, L"ItemName", REG_EXPAND_SZ, L"@%SystemRoot%\\system32\\zipfldr.dll,-10194");
             SetText(kShellNew, L"IconPath", REG_SZ, L"C:\\Other\\zip.ico,0");
         },
         false, true},
        {"empty-file entry of no string type",
         [](const BYTE*, DWORD) {
             SetText(kExt, L"", REG_SZ, L"CompressedFolder");
             SetValue(kShellNew, L"NullFile", REG_NONE, nullptr, 0);
         },
         false, true},
        {"values but no default value",
         [](const BYTE*, DWORD) {
             SetText(kExt, L"Content Type", REG_SZ, L"application/x-kvtest");
             SetText(kExt, L"PerceivedType", REG_SZ, L"compressed");
         },
         false, false},
    };
    for (const Case& c : cases) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        c.prepare(data, sizeof(data));
        ExpectRoundTripExact(c.label, c.isKbx, c.isZip);
    }
}

// An entry with a subkey, or an empty key, could not be set aside exactly: it is not touched at
// all, whatever the shell extension's setting.
TEST_F(ForeignEntriesTest, EntriesThatCannotBeSetAsideAreLeftAlone)
{
    for (bool withSubkey : {true, false}) {
        for (bool shellExt : {true, false}) {
            RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
            SetText(kExt, L"", REG_SZ, L"CompressedFolder");
            if (withSubkey) {
                SetText(kShellNew, L"FileName", REG_SZ, L"C:\\Other\\new.zip");
                RawCreateKey(HKEY_CLASSES_ROOT, kShellNew + L"\\Config");
            } else {
                RawCreateKey(HKEY_CLASSES_ROOT, kShellNew);
            }
            const std::vector<std::wstring> before = ExportRegistry();
            AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, (shellExt ? ShellExtension::On : ShellExtension::Off));
            EXPECT_EQ(L"Korvid.ZIP", RawString(HKEY_CLASSES_ROOT, kExt, L""));
            EXPECT_NE(BesideExecutable(L"zipnew.dat"), RawString(HKEY_CLASSES_ROOT, kShellNew, L"FileName"));
            AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, (shellExt ? ShellExtension::On : ShellExtension::Off));
            const std::vector<std::wstring> after = ExportRegistry();
            EXPECT_TRUE(before == after) << withSubkey << shellExt << "\n"
                                     << ExportDifference(before, after);
            RawDeleteTree(HKEY_CURRENT_USER, BackupKey(kExt));
        }
    }
}

// Another program took the type back after setup and left our entry in place. The uninstall takes
// our entry out all the same, a second setup does not remember it as that program's, and the
// first owner's entry comes back.
TEST_F(ForeignEntriesTest, OurEntryLeftBehindByAnotherProgramNeverBecomesItsRecord)
{
    SetText(kExt, L"", REG_SZ, L"CompressedFolder");
    SetText(kShellNew, L"NullFile", REG_SZ, L"");
    const std::wstring ourTemplate = BesideExecutable(L"zipnew.dat");

    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    SetText(kExt, L"", REG_SZ, L"OtherZip");
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"OtherZip", RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"Type"));
    EXPECT_NE(ourTemplate, RawString(HKEY_CURRENT_USER, BackupKey(kExt), L"ShellNew"));
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"OtherZip", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, kShellNew, L"NullFile"));
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kShellNew, L"FileName"));

    // Taken back again, and this time not given back before the uninstall: our value still goes.
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    SetText(kExt, L"", REG_SZ, L"OtherZip");
    const std::vector<std::wstring> withOurs = ExportRegistry();
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::Off);
    const std::vector<std::wstring> after = ExportRegistry();
    EXPECT_EQ(L"OtherZip", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_FALSE(AnyValueNames(after, L"Korvid")) << ExportDifference(withOurs, after);
    EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, kShellNew, L"NullFile"));
}

TEST_F(ForeignEntriesTest, KeyWeMadeStaysWithWhatAnotherProgramAddedToIt)
{
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    SetText(kExt, L"Content Type", REG_SZ, L"application/x-kvtest");
    SetText(kExt, L"PerceivedType", REG_SZ, L"compressed");
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"application/x-kvtest", RawString(HKEY_CLASSES_ROOT, kExt, L"Content Type"));
    EXPECT_EQ(L"compressed", RawString(HKEY_CLASSES_ROOT, kExt, L"PerceivedType"));
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kExt, L"")) << "the default value was ours";
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kShellNew));
}

// The record can be lost altogether (an older installation kept it only for the user, and another
// account gives the types back). A missing "Exist" then means the key existed: it keeps everything,
// and the New-menu entry set aside in it comes back; only the default value stays empty.
TEST_F(ForeignEntriesTest, WithoutARecordNothingOfAnotherProgramIsDeleted)
{
    for (bool isKbx : {true, false}) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        SetText(kExt, L"", REG_SZ, L"OtherArc.file");
        SetText(kExt, L"Content Type", REG_SZ, L"application/x-kvtest");
        SetText(kShellNew, L"FileName", REG_EXPAND_SZ, L"%ProgramFiles%\\OtherArc\\new.arc");
        SetText(kShellNew, L"ItemName", REG_SZ, L"Other archive");
        const std::vector<std::wstring> before = ExportRegistry();

        AssociateExtension(kExt, RowChange::Apply, (isKbx ? TemplateKind::Kbx : TemplateKind::Zip), ShellExtension::On);
        RawDeleteTree(HKEY_CURRENT_USER, BackupKey(kExt));
        RawDeleteTree(HKEY_LOCAL_MACHINE, BackupKey(kExt));
        FreshStore();
        AssociateExtension(kExt, RowChange::Remove, (isKbx ? TemplateKind::Kbx : TemplateKind::Zip), ShellExtension::On);

        EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, kExt, L""));
        SetText(kExt, L"", REG_SZ, L"OtherArc.file");
        const std::vector<std::wstring> after = ExportRegistry();
        EXPECT_TRUE(before == after) << isKbx << "\n" << ExportDifference(before, after);
    }
}

// The settings file's text with one setting switched; it is saved as UTF-16LE.
void SwitchIntegration(const std::wstring& settings, char from, char to)
{
    std::string text = harness::ReadFileBytes(settings);
    std::string wide;
    for (char c : std::string("Global\\Integration=") + from) {
        wide += c;
        wide += '\0';
    }
    const size_t at = text.find(wide);
    ASSERT_NE(std::string::npos, at) << "no switch in the settings file";
    text[at + wide.size() - 2] = to;
    ASSERT_TRUE(harness::WriteFileBytes(settings, text));
}

// A setup with the settings file's integration switch off reads nothing from the classes root; a
// record written then would overwrite the real previous owner with "no key".
TEST_F(ForeignEntriesTest, RunWithIntegrationOffKeepsTheRecordOfAnEarlierRun)
{
    UseExtensions({kExt, L".rev"});
    const std::wstring settings = BesideExecutable(L"Korvid.ini");
    SetText(kExt, L"", REG_SZ, L"PackTool.gz");
    SetText(kExt, L"Content Type", REG_SZ, L"application/gzip");
    SetText(L".rev", L"", REG_SZ, L"ParityTool.rev");
    const std::vector<std::wstring> before = ExportRegistry();

    ASSERT_TRUE(harness::WriteFileBytes(settings, "Global\\Integration=1\r\n"));
    FreshStore();
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::On);
    ASSERT_TRUE(RegisterAssociationClasses(L"", L""));
    ASSERT_EQ(L"Korvid", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    FreshStore();

    SwitchIntegration(settings, '1', '0');
    FreshStore();
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::None, ShellExtension::On);
    RegisterAssociationClasses(L"", L"");
    FreshStore();

    SwitchIntegration(settings, '0', '1');
    FreshStore();
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::None, ShellExtension::On);
    RestoreRevExtension();
    FreshStore();
    DeleteFileW(settings.c_str());
    for (const wchar_t* className : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"}) RawDeleteTree(HKEY_CLASSES_ROOT, className);
    const std::vector<std::wstring> after = ExportRegistry();
    EXPECT_TRUE(before == after) << ExportDifference(before, after);
}

}  // namespace
