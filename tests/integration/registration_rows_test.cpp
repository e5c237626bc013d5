// What a setup with every option writes to the registry is the registration table's rows and the
// data that is not ours to list (the previous owners' records, the set-aside New-menu entries, the
// archive types taken, the product's settings), and the uninstall takes every row away. The
// registry is compared before setup, after it and after the uninstall.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/removal_program.h"
#include "harness/sample_product.h"
#include "harness/windows_shell_keys.h"
#include "harness/windows_version.h"
#include "integration/archive_types.h"
#include "integration/registration_table.h"
#include "settings/product_key.h"

using harness::WindowsVersion;

namespace {

const wchar_t kEveryOption[] = L"A111111111111111111D1M1P1S1C1I1";
const wchar_t kOwnerProgram[] = L"C:\\Program Files\\OtherArc\\OtherArc.exe";

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// A snapshot's identity of a value: "HKLM\Software\Classes\Korvid > (default)", names quoted.
std::wstring ValueIdentity(const std::wstring& key, const std::wstring& name)
{
    std::wstring quoted = L"\"";
    for (wchar_t c : name) quoted += (c == L'"' || c == L'\\') ? std::wstring(1, L'\\') + c : std::wstring(1, c);
    return Lower(key + L" > " + (name.empty() ? std::wstring(L"(default)") : quoted + L"\""));
}

// Where the row's key can lie in a snapshot: the own view, and for the 32-bit view the places the
// system keeps that view (where the two views are one key, the own one).
std::vector<std::wstring> RowKeys(const RegistrationRow& row)
{
    const std::wstring path = RegistryPath(row.root, row.key);
    const std::wstring root = RegistryRootKey(row.root) == HKEY_CURRENT_USER ? L"HKCU\\" : L"HKLM\\";
    std::vector<std::wstring> keys = {Lower(root + path)};
    if (row.view == RegistryView::Wow32 && Lower(path).rfind(L"software\\", 0) == 0) {
        const std::wstring below = path.substr(9);
        keys.push_back(Lower(root + L"Software\\Wow6432Node\\" + below));
        if (Lower(below).rfind(L"classes\\", 0) == 0)
            keys.push_back(Lower(root + L"Software\\Classes\\Wow6432Node\\" + below.substr(8)));
    }
    return keys;
}

bool IsAtOrBelow(const std::wstring& identity, const std::wstring& key)
{
    return identity == key || identity.rfind(key + L"\\", 0) == 0 || identity.rfind(key + L" > ", 0) == 0;
}

// What setup writes besides the rows: the product's settings and the machine's records of previous
// owners, and for each archive type (and ".rev") the class it points at and its New-menu entry with
// the other program's entry set aside beside ours.
bool IsNonRowData(const std::wstring& identity)
{
    for (const wchar_t* settings : {L"hkcu\\software\\korvid", L"hklm\\software\\korvid\\setup"})
        if (IsAtOrBelow(identity, settings)) return true;
    std::vector<std::wstring> extensions = {L".rev"};
    for (const ArchiveType& type : kArchiveTypeTable) {
        for (const std::wstring& extension : SplitExtensionGroup(type.extensionGroup)) extensions.push_back(extension);
    }
    for (const std::wstring& extension : extensions) {
        const std::wstring key = Lower(L"HKLM\\Software\\Classes\\" + extension);
        if (identity == key || identity == key + L" > (default)" || IsAtOrBelow(identity, key + L"\\shellnew"))
            return true;
    }
    return false;
}

struct VersionCase {
    const char* name;
    WindowsVersion version;
};

class RegistrationRows : public testing::TestWithParam<VersionCase> {
protected:
    void SetUp() override
    {
        version_ = std::make_unique<harness::WindowsVersionScope>(L"Uninstall.exe", GetParam().version);
        shellKeys_ = std::make_unique<harness::WindowsShellKeysScope>();
        CreateDirectoryW(L"C:\\korvid-tests", nullptr);
        const std::wstring base = L"C:\\korvid-tests\\rows " + std::wstring(GetParam().name, GetParam().name + strlen(GetParam().name));
        CreateDirectoryW(base.c_str(), nullptr);
        // The stand-ins for the archiver and the package installer record their starts here.
        SetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", base.c_str());
        folder_ = base + L"\\Korvid";
        ASSERT_TRUE(foreign_types::InstallForeignTypes(kOwnerProgram));
    }

    void TearDown() override
    {
        foreign_types::RemoveForeignTypes();
        SetEnvironmentVariableW(L"KORVID_RECORD_FOLDER", nullptr);
        shellKeys_.reset();
        version_.reset();
    }

    // The registry part of a snapshot, identities in lower case, without what changes on its own.
    harness::Snapshot Registry() const
    {
        harness::Snapshot registry;
        for (const auto& item : harness::TakeSnapshot(harness::DefaultSnapshotScope(folder_))) {
            const std::wstring identity = Lower(item.first);
            if ((identity.rfind(L"hkcu\\", 0) == 0 || identity.rfind(L"hklm\\", 0) == 0) &&
                !harness::IsVolatileItem(item.first)) {
                registry[identity] = item.second;
            }
        }
        return registry;
    }

    void SilentSetup()
    {
        harness::RunningProgram setup(folder_ + L"\\Uninstall.exe", std::wstring(L"-setup -init") + kEveryOption,
                                      {{L"sfxcmd", L"-s -extall"}}, folder_);
        ASSERT_TRUE(setup.Started());
        ASSERT_TRUE(setup.WaitForExit(120000));
        ASSERT_EQ(0u, setup.ExitCode());
    }

    std::unique_ptr<harness::WindowsVersionScope> version_;
    std::unique_ptr<harness::WindowsShellKeysScope> shellKeys_;
    std::wstring folder_;
};

TEST_P(RegistrationRows, SetupWritesOnlyTableRowsAndTheUninstallRemovesThemAll)
{
    const std::vector<RegistrationRow> rows = RowsTheUninstallRemoves();
    std::set<std::wstring> rowValues;
    std::vector<std::wstring> rowKeys;
    for (const RegistrationRow& row : rows) {
        for (const std::wstring& key : RowKeys(row)) {
            rowValues.insert(ValueIdentity(key, row.name));
            rowKeys.push_back(key);
        }
    }

    const harness::Snapshot before = Registry();
    ASSERT_TRUE(harness::InstallSampleProduct(harness::SampleProductSource(), folder_));
    SilentSetup();
    const harness::Snapshot afterSetup = Registry();

    // Every value setup added or changed is a row or data that is not ours to list; a key it made
    // holds a row's key or that data.
    std::vector<std::wstring> unlisted;
    size_t rowsWritten = 0;
    for (const auto& item : afterSetup) {
        const auto earlier = before.find(item.first);
        if (earlier != before.end() && earlier->second == item.second) continue;
        const std::wstring& identity = item.first;
        const bool isValue = identity.find(L" > ") != std::wstring::npos;
        if (isValue && rowValues.count(identity)) {
            ++rowsWritten;
            continue;
        }
        if (IsNonRowData(identity)) continue;
        const bool holdsRow = !isValue && std::any_of(rowKeys.begin(), rowKeys.end(), [&](const std::wstring& key) {
            return IsAtOrBelow(key, identity);
        });
        if (!holdsRow) unlisted.push_back(identity + L"  (" + item.second + L")");
    }
    EXPECT_TRUE(unlisted.empty()) << harness::ToUtf8(harness::DifferencesText(unlisted));
    // The setup did write: the entry, the application path in both views, the classes, the shell
    // extension and Default Programs come to far more than this.
    EXPECT_GT(rowsWritten, 60u);

    EXPECT_TRUE(harness::UninstallSilently().finished);
    std::vector<std::wstring> left;
    for (const RegistrationRow& row : rows) {
        if (CheckRow(row) != RowState::Absent) left.push_back(RowText(row));
    }
    EXPECT_TRUE(left.empty()) << harness::ToUtf8(harness::DifferencesText(left));
    // And nothing else setup wrote is left either.
    std::vector<std::wstring> differences = harness::CompareSnapshots(before, Registry());
    EXPECT_TRUE(differences.empty()) << harness::ToUtf8(harness::DifferencesText(differences));
}

INSTANTIATE_TEST_SUITE_P(Versions, RegistrationRows,
                         testing::Values(VersionCase{"win10", WindowsVersion::Windows10},
                                         VersionCase{"win11", WindowsVersion::Windows11}),
                         [](const testing::TestParamInfo<VersionCase>& param) { return std::string(param.param.name); });

}  // namespace
