// -preview on a machine as users have it (archive types of other programs, a typed class value, a
// New-menu entry of another program with a binary value, shortcuts, values and files added after
// setup, the archiver's browser data, an entry of the list that points outside the folder): it changes nothing, and what it lists is what
// the uninstall that follows changes, item by item.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "harness/machine_snapshot.h"
#include "harness/process_runner.h"
#include "harness/product_registry.h"
#include "harness/removal_program.h"
#include "harness/sample_product.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/windows_version.h"
#include "run_lock_probe.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kToolName[] = L"Uninstall.exe";
const DWORD kRunEnds = 120000;

std::string Narrow(const std::wstring& text) { return harness::ToUtf8(text); }

std::wstring Lower(std::wstring text)
{
    if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::vector<std::wstring> ReadLines(const std::wstring& path)
{
    std::vector<std::wstring> lines;
    for (const std::string& line : harness::TextLines(harness::ReadFileBytes(path)))
        lines.push_back(harness::FromUtf8(line));
    return lines;
}

bool WriteClassesValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    UniqueHkey handle;
    const std::wstring path = L"Software\\Classes\\" + key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, handle.put(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(handle.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool WriteClassesText(const std::wstring& key, const wchar_t* name, DWORD type, const std::wstring& text)
{
    return WriteClassesValue(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// A listed item as the machine snapshot names it: the classes root lies in the machine's hive, a
// 32-bit view's key below Wow6432Node, and value names are quoted.
std::wstring SnapshotIdentity(std::wstring item, bool wow32)
{
    struct Root {
        const wchar_t* listed;
        const wchar_t* snapshot;
    };
    for (const Root& root : {Root{L"HKEY_CLASSES_ROOT\\", L"HKLM\\Software\\Classes\\"},
                             Root{L"HKEY_LOCAL_MACHINE\\", L"HKLM\\"}, Root{L"HKEY_CURRENT_USER\\", L"HKCU\\"}}) {
        const size_t length = wcslen(root.listed);
        if (item.compare(0, length, root.listed) == 0) item = root.snapshot + item.substr(length);
    }
    // A key of the 32-bit view lies below Wow6432Node, but for the keys both views share (the
    // application path): the caller tries both.
    const std::wstring view = L" (32-bit view)";
    const size_t at = item.find(view);
    if (at != std::wstring::npos) {
        item.erase(at, view.size());
        for (const std::wstring holder : {L"hklm\\software\\classes\\", L"hklm\\software\\"}) {
            if (!wow32 || Lower(item).compare(0, holder.size(), holder) != 0) continue;
            item.insert(holder.size(), L"Wow6432Node\\");
            break;
        }
    }
    const size_t value = item.find(L" > ");
    if (value != std::wstring::npos && item.substr(value + 3) != L"(default)")
        item = item.substr(0, value + 3) + L"\"" + item.substr(value + 3) + L"\"";
    return Lower(item);
}

struct ListedItem {
    std::wstring what;      // "delete file", "remove key", ...
    std::wstring identity;  // as the snapshot names it, lower case
    std::wstring shared;    // the same for a 32-bit view's key that both views share
    std::wstring line;
};

// "<what>: <item>[ = <data>][; <note>]"
std::vector<ListedItem> ParseListing(const std::vector<std::wstring>& lines, int& exitCode)
{
    std::vector<ListedItem> items;
    for (const std::wstring& line : lines) {
        const size_t colon = line.find(L": ");
        if (colon == std::wstring::npos) continue;
        std::wstring item = line.substr(colon + 2);
        const std::wstring what = line.substr(0, colon);
        item = item.substr(0, std::min(item.find(L" = "), item.find(L"; ")));
        if (what == L"exit code") exitCode = _wtoi(item.c_str());
        items.push_back({what, SnapshotIdentity(item, true), SnapshotIdentity(item, false), line});
    }
    return items;
}

// Every item whose presence or contents differ between the two snapshots, lower case.
std::set<std::wstring> ChangedItems(const harness::Snapshot& before, const harness::Snapshot& after)
{
    std::set<std::wstring> changed;
    for (const auto& item : before) {
        const auto now = after.find(item.first);
        if ((now == after.end() || now->second != item.second) && !harness::IsVolatileItem(item.first))
            changed.insert(Lower(item.first));
    }
    for (const auto& item : after)
        if (!before.count(item.first) && !harness::IsVolatileItem(item.first)) changed.insert(Lower(item.first));
    return changed;
}

bool IsBelow(const std::wstring& identity, const std::wstring& holder)
{
    return identity.size() > holder.size() && identity.compare(0, holder.size(), holder) == 0 &&
           (identity[holder.size()] == L'\\' || identity.compare(holder.size(), 3, L" > ") == 0);
}

bool Changes(const ListedItem& item)
{
    return item.what != L"stays" && item.what != L"refused list entry" && item.what != L"archive type" &&
           item.what != L"exit code" && item.what != L"run";
}

class UninstallPreview : public testing::Test {
protected:
    void SetUp() override
    {
        version_ = std::make_unique<harness::WindowsVersionScope>(kToolName, harness::WindowsVersion::Windows10);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, harness::kUninstallEntryKey);
        const std::wstring name = harness::FromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        base_ = harness::FreshFolder(L"preview " + name);
        folder_ = base_ + L"\\Korvid";
        tool_ = folder_ + L"\\" + kToolName;
        out_ = harness::FreshFolder(L"preview-out " + name);
        ASSERT_TRUE(harness::InstallSampleProduct(harness::SampleProductSource(), folder_));
    }

    void TearDown() override
    {
        if (GetFileAttributesW(tool_.c_str()) != INVALID_FILE_ATTRIBUTES) harness::UninstallWithTool(tool_);
        foreign_types::RemoveForeignTypes();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, harness::kUninstallEntryKey);
        version_.reset();
    }

    harness::Snapshot Now() const { return harness::TakeSnapshot(harness::DefaultSnapshotScope(folder_)); }

    DWORD Run(const std::wstring& arguments)
    {
        harness::RunningProgram run(tool_, arguments, {{L"sfxcmd", std::nullopt}}, folder_);
        EXPECT_TRUE(run.WaitForExit(kRunEnds)) << Narrow(arguments);
        return run.ExitCode();
    }

    // The preview with its standard output in a file, as "Uninstall.exe -preview > out.txt" runs
    // it; the lines it wrote.
    std::vector<std::wstring> PreviewToFile(DWORD& exitCode)
    {
        const std::wstring outPath = out_ + L"\\preview.txt";
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        UniqueFileHandle out(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                                         nullptr));
        EXPECT_TRUE(out.valid());
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.get();
        startup.hStdError = out.get();
        PROCESS_INFORMATION info = {};
        const std::wstring commandLine = L"\"" + tool_ + L"\" -preview";
        if (!harness::StartProcess(tool_.c_str(), commandLine, TRUE, 0, nullptr, folder_.c_str(), startup, info)) {
            ADD_FAILURE() << "the preview did not start: " << GetLastError();
            return {};
        }
        UniqueHandle process(info.hProcess);
        UniqueHandle thread(info.hThread);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.get(), kRunEnds));
        exitCode = 1;
        GetExitCodeProcess(process.get(), &exitCode);
        out.reset();
        return ReadLines(outPath);
    }

    std::unique_ptr<harness::WindowsVersionScope> version_;
    std::wstring base_;
    std::wstring folder_;
    std::wstring tool_;
    std::wstring out_;
};

TEST_F(UninstallPreview, ChangesNothingAndListsWhatTheUninstallThenChanges)
{
    // Before setup: other programs own the archive types; one class is an expandable string, and
    // the product type's New-menu entry has a binary value.
    ASSERT_TRUE(foreign_types::InstallForeignTypes(L"C:\\Program Files\\OtherArc\\OtherArc.exe"));
    ASSERT_TRUE(WriteClassesText(L".7z", L"", REG_EXPAND_SZ, L"PackTool.7z"));
    const BYTE binary[] = {0x4B, 0x00, 0xFF, 0x10};
    ASSERT_TRUE(WriteClassesValue(L".kbx\\ShellNew", L"Data", REG_BINARY, binary, sizeof(binary)));
    // An entry of the list that leads out of the folder, next to a file it would name.
    const std::wstring list = folder_ + L"\\Uninstall.lst";
    ASSERT_TRUE(harness::WriteFileBytes(list, harness::ReadFileBytes(list) + "\r\n..\\outside.txt\r\n"));
    ASSERT_TRUE(harness::WriteFileBytes(base_ + L"\\outside.txt", "not the product's"));

    ASSERT_EQ(0u, Run(L"-setup -s -initA111111111111111111D1M1P1S1C1I1"));

    // After setup: the user's files in the program folder, a value another program adds to a type's
    // key that had none before, and one below a class of ours.
    ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\My notes.txt", "mine"));
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\Projects").c_str(), nullptr));
    ASSERT_TRUE(harness::WriteFileBytes(folder_ + L"\\Projects\\plan.kbx", "mine too"));
    ASSERT_TRUE(WriteClassesText(L".tlz", L"Content Type", REG_SZ, L"application/x-lzip"));
    ASSERT_TRUE(WriteClassesText(L"Korvid\\shell\\open", L"FriendlyAppName", REG_SZ, L"Korvid"));
    // The archiver's browser data in the temporary folder.
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(0u, GetTempPathW(MAX_PATH + 1, temp));
    const std::wstring browserData = std::wstring(temp) + L"Korvid.exe.WebView2";
    ASSERT_TRUE(CreateDirectoryW(browserData.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(harness::WriteFileBytes(browserData + L"\\Local State", "{}"));

    const harness::Snapshot beforePreview = Now();
    DWORD previewCode = 1;
    const std::vector<std::wstring> lines = PreviewToFile(previewCode);
    const harness::Snapshot afterPreview = Now();
    EXPECT_EQ(0u, previewCode);
    const std::vector<std::wstring> previewChanges = harness::CompareSnapshots(beforePreview, afterPreview);
    EXPECT_TRUE(previewChanges.empty()) << Narrow(harness::DifferencesText(previewChanges));
    ASSERT_FALSE(lines.empty()) << "the preview wrote nothing to its standard output";

    int predicted = -1;
    std::vector<ListedItem> items = ParseListing(lines, predicted);
    const harness::UninstallRun uninstall = harness::UninstallWithTool(tool_);
    ASSERT_TRUE(uninstall.finished);
    EXPECT_EQ(static_cast<DWORD>(predicted), uninstall.exitCode);
    const std::set<std::wstring> changed = ChangedItems(afterPreview, Now());

    std::string listing;
    for (const std::wstring& line : lines) listing += "\n  " + Narrow(line);
    std::string mismatches;
    // Each item listed as changing is changed, each listed as staying is not.
    for (ListedItem& item : items) {
        if (!changed.count(item.identity) && changed.count(item.shared)) item.identity = item.shared;
        if (item.what == L"exit code" || item.what == L"archive type" || item.what == L"refused list entry" ||
            item.what == L"run")
            continue;
        const bool isChanged = changed.count(item.identity) != 0;
        if (Changes(item) && !isChanged) mismatches += "\n  listed, not changed: " + Narrow(item.line);
        if (!Changes(item) && isChanged) mismatches += "\n  listed as staying, changed: " + Narrow(item.line);
    }
    // Each change was listed, itself or with the key or folder that held it.
    for (const std::wstring& identity : changed) {
        bool listed = false;
        for (const ListedItem& item : items)
            listed = listed || (Changes(item) && (item.identity == identity || IsBelow(identity, item.identity)));
        if (!listed) mismatches += "\n  changed, not listed: " + Narrow(identity);
    }
    EXPECT_EQ("", mismatches) << "listing:" << listing;
    // What a reader looks for: the previous owners with their records, and the refused entry.
    auto has = [&](const std::wstring& text) {
        for (const std::wstring& line : lines)
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(L"archive type: .7z back: class \"PackTool.7z\" (REG_EXPAND_SZ), from the machine's record"))
        << listing;
    EXPECT_TRUE(has(L"refused list entry: ..\\outside.txt")) << listing;
    EXPECT_TRUE(has(L"stays: " + folder_ + L"\\My notes.txt")) << listing;
    EXPECT_TRUE(has(L"\\Korvid.lnk")) << listing;
    EXPECT_TRUE(has(L"delete folder: " + browserData)) << listing;
}

// A preview while another run holds the lock waits as every run does, then ends with the code of
// another installation in progress, showing nothing; with -log=PATH the listing goes to the log.
TEST_F(UninstallPreview, WaitsForTheRunLockAndWritesIntoANamedLog)
{
    {
        UniqueFileHandle held = run_lock_probe::HoldLockFile(folder_);
        ASSERT_TRUE(held.valid());
        EXPECT_EQ(1618u, Run(L"-preview"));
    }
    const std::wstring log = out_ + L"\\preview.log";
    EXPECT_EQ(0u, Run(L"-preview \"-log=" + log + L"\""));
    bool listed = false;
    for (const std::wstring& line : ReadLines(log))
        listed = listed || line.find(L"preview: delete file: " + tool_) != std::wstring::npos;
    EXPECT_TRUE(listed) << Narrow(log);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(tool_.c_str()));
}

// The exit code the preview foresees is the one the uninstall then ends with: a file another
// program holds waits for the restart (3010), a list that is gone while other files are there
// leaves them (1603), a list naming nothing that may be removed keeps everything (2).
TEST_F(UninstallPreview, ForeseesTheExitCodeOfTheUninstall)
{
    const std::wstring list = folder_ + L"\\Uninstall.lst";
    struct Case {
        const char* name;
        DWORD code;
        const wchar_t* listed;  // the line the preview must hold
    } const cases[] = {
        {"a file in use", 3010, L"preview: delete file at the restart: "},
        {"the list gone", 1603, L"preview: nothing deleted: "},
        {"nothing to remove", 2, L"preview: nothing removed: "},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        UniqueFileHandle held;
        if (each.code == 3010) {
            held.reset(CreateFileW((folder_ + L"\\Korvid.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held.valid());
        } else if (each.code == 1603) {
            ASSERT_TRUE(DeleteFileW(list.c_str()));
        } else {
            ASSERT_TRUE(harness::WriteFileBytes(list, "..\\elsewhere.txt\r\n"));
        }
        const std::wstring log = out_ + L"\\" + harness::FromUtf8(each.name) + L".log";
        EXPECT_EQ(0u, Run(L"-preview \"-log=" + log + L"\""));
        const std::vector<std::wstring> lines = ReadLines(log);
        bool listed = false;
        std::wstring foreseen;
        for (const std::wstring& line : lines) {
            listed = listed || line.find(each.listed) != std::wstring::npos;
            const size_t at = line.find(L"preview: exit code: ");
            if (at != std::wstring::npos) foreseen = line.substr(at + 20);
        }
        EXPECT_TRUE(listed);
        EXPECT_EQ(std::to_wstring(each.code), foreseen);
        const harness::UninstallRun uninstall = harness::UninstallWithTool(tool_);
        EXPECT_EQ(each.code, uninstall.exitCode);
        held.reset();
        // The next case starts from the whole product again.
        harness::UninstallWithTool(tool_);
        ASSERT_TRUE(harness::InstallSampleProduct(harness::SampleProductSource(), folder_));
    }
}

}  // namespace
