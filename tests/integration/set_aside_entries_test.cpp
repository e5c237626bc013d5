// Another program's New-menu entry set aside while ours is in place comes back whole whatever
// happened meanwhile: a run ended half-way, a cleaner that took only our value, a reinstall into
// another folder, a value the other program wrote again, a copy that could not be written. And the
// recording pass puts every previous owner on disk before the first type changes.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "association_test_support.h"
#include "harness/machine_snapshot.h"
#include "harness/test_files.h"
#include "integration/associations.h"
#include "integration/integration_options.h"
#include "settings/settings_store.h"

using namespace assoc_test;

namespace {

const wchar_t kExt[] = L".kvtest";
const std::wstring kShellNew = std::wstring(kExt) + L"\\ShellNew";
const wchar_t kSaved[] = L"Korvid.Saved.";

void SetValue(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD bytes)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CLASSES_ROOT, path.c_str(), name.c_str(), type, data, bytes));
}

void SetText(const std::wstring& path, const std::wstring& name, DWORD type, const std::wstring& text)
{
    SetValue(path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

const BYTE kZipData[] = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0x7F};
const wchar_t kItemName[] = L"@%SystemRoot%\\system32\\zipfldr.dll,-10194";
const wchar_t kOtherTemplate[] = L"%ProgramFiles%\\OtherArc\\new.zip";

// The other program's values, each under the name given (its own, or the set-aside copy's).
void WriteOtherEntry(const std::wstring& prefix, bool fileName, bool itemName, bool data)
{
    if (fileName) SetText(kShellNew, prefix + L"FileName", REG_EXPAND_SZ, kOtherTemplate);
    if (itemName) SetText(kShellNew, prefix + L"ItemName", REG_EXPAND_SZ, kItemName);
    if (data) SetValue(kShellNew, prefix + L"Data", REG_BINARY, kZipData, sizeof(kZipData));
}

class SetAsideEntriesTest : public CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        UseExtensions({kExt});
    }

    // The type as the other program had it, exported.
    std::vector<std::wstring> OtherProgramsType()
    {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        SetText(kExt, L"", REG_SZ, L"CompressedFolder");
        WriteOtherEntry(L"", true, true, true);
        return ExportExtension(kExt);
    }
};

// The states an earlier run can leave: copies written but no original deleted yet, some originals
// deleted, all deleted and ours not written yet (or ours taken out by a cleaner). A new setup gives
// the originals back before it sets the entry aside again; the uninstall then leaves the other
// program's entry whole.
TEST_F(SetAsideEntriesTest, CopiesWithoutOurEntryAreGivenBackBeforeANewSetup)
{
    struct Case {
        const char* label;
        bool fileName, itemName, data;  // originals still there
    } cases[] = {
        {"ended after the copies", true, true, true},
        {"ended while the originals went", false, true, false},
        {"ended before ours was written, or ours taken out", false, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::wstring> before = OtherProgramsType();
        // The type ours, with its record, as the earlier run left it.
        AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::Off);
        RawDeleteTree(HKEY_CLASSES_ROOT, kShellNew);
        WriteOtherEntry(kSaved, true, true, true);
        WriteOtherEntry(L"", c.fileName, c.itemName, c.data);

        AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
        EXPECT_EQ(BesideExecutable(L"zipnew.dat"), RawString(HKEY_CLASSES_ROOT, kShellNew, L"FileName")) << c.label;
        AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
        const std::vector<std::wstring> after = ExportExtension(kExt);
        EXPECT_TRUE(before == after) << c.label << "\n" << ExportDifference(before, after);
        RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
        RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
    }
}

// An installation in another folder (a reinstall into "Korvid2", a moved folder) named its own
// template there: that entry is ours, never another program's.
TEST_F(SetAsideEntriesTest, OurTemplateInAnotherFolderIsKnownAsOurs)
{
    for (bool setupAgain : {true, false}) {
        RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
        SetText(kExt, L"", REG_SZ, L"CompressedFolder");
        SetText(kShellNew, L"NullFile", REG_SZ, L"");
        const std::vector<std::wstring> before = ExportExtension(kExt);
        AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
        SetText(kShellNew, L"FileName", REG_SZ, L"C:\\Program Files\\Korvid\\zipnew.dat");

        if (setupAgain) {
            AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
            EXPECT_EQ(BesideExecutable(L"zipnew.dat"), RawString(HKEY_CLASSES_ROOT, kShellNew, L"FileName"));
            EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, kShellNew, std::wstring(kSaved) + L"NullFile"));
        }
        AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
        const std::vector<std::wstring> after = ExportExtension(kExt);
        EXPECT_TRUE(before == after) << setupAgain << "\n" << ExportDifference(before, after);
        RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
        RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
    }
}

// While the type was ours, the other program wrote one of its values again: the newer value stays,
// the others come back from their copies.
TEST_F(SetAsideEntriesTest, AValueWrittenAgainWhileTheTypeWasOursIsNotOverwritten)
{
    OtherProgramsType();
    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    ASSERT_EQ(kItemName, RawString(HKEY_CLASSES_ROOT, kShellNew, std::wstring(kSaved) + L"ItemName"));
    SetText(kShellNew, L"ItemName", REG_SZ, L"New archive (OtherArc 2)");
    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);

    EXPECT_EQ(L"New archive (OtherArc 2)", RawString(HKEY_CLASSES_ROOT, kShellNew, L"ItemName"));
    EXPECT_EQ(kOtherTemplate, RawString(HKEY_CLASSES_ROOT, kShellNew, L"FileName"));
    EXPECT_TRUE(ValueExists(HKEY_CLASSES_ROOT, kShellNew, L"Data"));
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kShellNew, std::wstring(kSaved) + L"ItemName"));
    EXPECT_EQ(L"CompressedFolder", RawString(HKEY_CLASSES_ROOT, kExt, L""));
}

// A value whose copy cannot be written (its name with the prefix is longer than the registry
// allows): the entry is not set aside at all, and every value of it stays as it was.
TEST_F(SetAsideEntriesTest, WhenACopyCannotBeWrittenTheOtherProgramsValuesStayUntouched)
{
    const std::wstring longName(16383 - 4, L'n');
    // One value before it whose copy is written, one after.
    RawDeleteTree(HKEY_CLASSES_ROOT, kExt);
    SetText(kExt, L"", REG_SZ, L"CompressedFolder");
    SetText(kShellNew, L"ItemName", REG_EXPAND_SZ, kItemName);
    SetText(kShellNew, longName, REG_SZ, L"the other program's own setting");
    SetText(kShellNew, L"NullFile", REG_SZ, L"");
    const std::vector<std::wstring> before = ExportExtension(kExt);

    AssociateExtension(kExt, RowChange::Apply, TemplateKind::Zip, ShellExtension::On);
    EXPECT_EQ(L"Korvid.ZIP", RawString(HKEY_CLASSES_ROOT, kExt, L""));
    EXPECT_EQ(kItemName, RawString(HKEY_CLASSES_ROOT, kShellNew, L"ItemName"));
    EXPECT_EQ(L"the other program's own setting", RawString(HKEY_CLASSES_ROOT, kShellNew, longName));
    EXPECT_EQ(L"", RawString(HKEY_CLASSES_ROOT, kShellNew, L"NullFile"));
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kShellNew, L"FileName")) << "no entry of ours over theirs";

    AssociateExtension(kExt, RowChange::Remove, TemplateKind::Zip, ShellExtension::On);
    const std::vector<std::wstring> after = ExportExtension(kExt);
    EXPECT_TRUE(before == after) << ExportDifference(before, after);
}

// The wide text of a settings file as saved (UTF-16LE after its mark).
std::wstring SavedText(const std::wstring& path)
{
    const std::string bytes = harness::ReadFileBytes(path);
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

// Once the recording pass is done, before any type has changed, the settings file on disk holds
// every previous owner: a run ended right then (or at any later point) can be undone from it.
TEST_F(SetAsideEntriesTest, AfterTheRecordingPassTheSettingsFileOnDiskHoldsEveryOwner)
{
    UseExtensions({L".cab", L".gz", L".tgz", L".rev"});
    SetText(L".cab", L"", REG_SZ, L"CABFolder");
    SetText(L".gz", L"", REG_EXPAND_SZ, L"PackTool.%GZ%");
    SetText(L".rev", L"", REG_SZ, L"ParityTool.rev");
    const std::wstring settings = BesideExecutable(L"Korvid.ini");
    ASSERT_TRUE(harness::WriteFileBytes(settings, "Viewer\\Font=\"Consolas\"\r\n"));
    ReplaceSettingsStore(nullptr);

    IntegrationOptions options;
    options.associate[2] = true;  // ".cab"
    options.associate[8] = true;  // ".gz", ".tgz"
    RecordPreviousOwners(options);

    EXPECT_EQ(L"CABFolder", RawString(HKEY_CLASSES_ROOT, L".cab", L"")) << "no type changes in the recording pass";
    const std::wstring text = SavedText(settings);
    for (const wchar_t* line :
         {L"HKCU\\Setup\\.cab\\Exist=1\r\n", L"HKCU\\Setup\\.cab\\Type=\"CABFolder\"\r\n",
          L"HKCU\\Setup\\.gz\\Type=\"PackTool.%GZ%\"\r\n", L"HKCU\\Setup\\.gz\\TypeKind=2\r\n",
          L"HKCU\\Setup\\.tgz\\Exist=0\r\n", L"HKCU\\Setup\\.rev\\Type=\"ParityTool.rev\"\r\n",
          L"Viewer\\Font=\"Consolas\"\r\n"}) {
        EXPECT_NE(std::wstring::npos, text.find(line)) << harness::ToUtf8(line) << " not in\n" << harness::ToUtf8(text);
    }
}

}  // namespace
