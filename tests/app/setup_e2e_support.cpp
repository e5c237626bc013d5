/*
 * Support for the end-to-end setup tests: it lists every extension a setup may touch, removes the
 * registry keys, shortcuts and program group a setup leaves, reads registry values as text and
 * finds the dialogs a running tool shows. SetUp first records which of those extensions had no key
 * at all, then removes traces. TearDown removes traces again and deletes only the recorded
 * extension keys, so keys that existed before the test are never deleted. WaitForDialog polls the
 * program's visible top-level windows, and ShownDialog reads the state of controls in the window
 * it finds.
 */
#include "setup_e2e_support.h"

#include <shellapi.h>
#include <shlobj.h>

#include "fs/folder_tree.h"
#include "harness/menu_builder.h"
#include "harness/saved_registry_value.h"
#include "harness/shell_folder.h"
#include "harness/tool_install.h"
#include "harness/window_probe.h"
#include "integration/archive_types.h"
#include "integration/integration_options.h"
#include "integration/shell_extension.h"
#include "util/unique_resource.h"

namespace setup_e2e {

namespace {

using harness::ShellFolder;

// The initialiser calls KeepMenuBuilderOff once, when the test program starts and before any test
// runs.
const bool kMenuBuilderOff = harness::KeepMenuBuilderOff();

// Every extension a setup may take over or give back.
std::vector<std::wstring> SetupExtensions()
{
    std::vector<std::wstring> extensions = {L".rev", L".ace"};
    for (const ArchiveType& type : kArchiveTypeTable) {
        const std::wstring group = type.extensionGroup;
        size_t start = 0;
        while (start < group.size()) {
            // Each piece runs from one dot to the next, so a group such as ".tar.tgz" yields
            // ".tar" (start 0, next 4) and then ".tgz" (start 4, next npos). An empty group adds
            // nothing, and duplicates are kept.
            size_t next = group.find(L'.', start + 1);
            if (next == std::wstring::npos) next = group.size();
            extensions.push_back(group.substr(start, next - start));
            start = next;
        }
    }
    return extensions;
}

// The parent is opened in the given view so that both deletions land in the same 32- or 64-bit
// view. If the parent is missing, nothing happens. A key with no backslash is deleted directly
// under root.
void DeleteTree(HKEY root, const std::wstring& key, REGSAM view = 0)
{
    UniqueHkey parent;
    const size_t slash = key.find_last_of(L'\\');
    const std::wstring parentPath = slash == std::wstring::npos ? L"" : key.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? key : key.substr(slash + 1);
    if (RegOpenKeyExW(root, parentPath.c_str(), 0, KEY_ALL_ACCESS | view, parent.put()) != ERROR_SUCCESS) return;
    RegDeleteTreeW(parent.get(), name.c_str());
    RegDeleteKeyExW(parent.get(), name.c_str(), view, 0);
}

}  // namespace

std::wstring RegText(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view)
{
    UniqueHkey handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, handle.put()) != ERROR_SUCCESS)
        return L"<missing>";
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return L"<missing>";
    // The extra zeroed wchar_t ends the text even when the stored string carries no terminator of
    // its own.
    std::vector<BYTE> data(size + sizeof(wchar_t), 0);
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return L"<missing>";
    // Only REG_DWORD becomes digits; every other type is read as wide text.
    if (type == REG_DWORD) return std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
    return reinterpret_cast<const wchar_t*>(data.data());
}

bool RegKeyExists(HKEY root, const std::wstring& key, REGSAM view)
{
    UniqueHkey handle;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, handle.put()) == ERROR_SUCCESS;
}

std::wstring SavedSet(const wchar_t* extension)
{
    return RegText(HKEY_CURRENT_USER, std::wstring(kProductKey) + L"\\Setup\\" + extension, L"Set");
}

// For example, "a\r\nb\rc" becomes "a\nb\nc", while a lone "\n" is kept as it is.
std::wstring SameLineEnds(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            out += L'\n';
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ShownDialog::Checked(int id) const { return harness::CheckState(GetDlgItem(window, id)) == BST_CHECKED; }
bool ShownDialog::Enabled(int id) const { return IsWindowEnabled(GetDlgItem(window, id)) != FALSE; }
bool ShownDialog::Visible(int id) const { return IsWindowVisible(GetDlgItem(window, id)) != FALSE; }

std::wstring ShownDialog::Text(int id) const
{
    for (const harness::ControlInfo& control : harness::ReadWindow(window).controls) {
        if (control.id == id) return control.text;
    }
    // This marker is distinct from a control whose text is empty.
    return L"<no control>";
}

void SetupE2eTest::SetUp()
{
    // The absent extensions must be recorded before RemoveTraces runs, so that TearDown deletes
    // only keys a setup created during the test.
    for (const std::wstring& extension : SetupExtensions()) {
        if (!RegKeyExists(HKEY_CLASSES_ROOT, extension)) extensionsBefore_.push_back(extension);
    }
    RemoveTraces();
}

void SetupE2eTest::TearDown()
{
    RemoveTraces();
    // Only keys that a setup made; none of them existed before the test.
    for (const std::wstring& extension : extensionsBefore_) DeleteTree(HKEY_CLASSES_ROOT, extension);
    version_.reset();
}

harness::WindowsVersionScenario& SetupE2eTest::Version()
{
    // The scenario is created on first use and released in TearDown.
    if (!version_) version_ = std::make_unique<harness::WindowsVersionScenario>(L"Uninstall.exe");
    return *version_;
}

void SetupE2eTest::RemoveTraces()
{
    // The shell extension's handlers, approvals and Default Programs data, as the uninstaller removes them.
    RegisterShellExtensions(RowChange::Remove, IntegrationOptions());
    // The product keys are cleared in both the default and the 32-bit registry view.
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
        DeleteTree(HKEY_CURRENT_USER, kProductKey, view);
        DeleteTree(HKEY_LOCAL_MACHINE, kProductKey, view);
        DeleteTree(HKEY_LOCAL_MACHINE, kEntryKey, view);
        DeleteTree(HKEY_LOCAL_MACHINE, kAppPathKey, view);
    }
    for (const wchar_t* name : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"}) DeleteTree(HKEY_CLASSES_ROOT, name);
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU})
        DeleteFileW((ShellFolder(csidl) + L"\\Korvid.lnk").c_str());
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) DeleteFolderTree(ShellFolder(csidl) + L"\\Korvid");
}

std::wstring SetupE2eTest::InstallFreshTool(const std::wstring& name)
{
    std::wstring tool = harness::InstallTool(harness::FreshFolder(name));
    EXPECT_FALSE(tool.empty()) << "cannot copy " << harness::BuiltToolPath();
    return tool;
}

std::unique_ptr<harness::RunningProgram> SetupE2eTest::Start(const std::wstring& tool, const std::wstring& arguments,
                                                             const harness::EnvironmentChanges& environment)
{
    // The installer variables are cleared first, and the caller's changes are appended after them.
    harness::EnvironmentChanges changes = {{L"sfxcmd", std::nullopt}, {L"sfxname", std::nullopt}};
    changes.insert(changes.end(), environment.begin(), environment.end());
    auto program = std::make_unique<harness::RunningProgram>(tool, arguments, changes);
    EXPECT_TRUE(program->Started());
    return program;
}

ShownDialog SetupE2eTest::WaitForDialog(const harness::RunningProgram& program, HWND other, DWORD timeoutMilliseconds)
{
    // The windows are scanned before the deadline is checked, so even a zero timeout gets one
    // scan. The scan repeats every 50 ms, and when the time runs out the result is a ShownDialog
    // with a null window.
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    for (;;) {
        for (HWND window : harness::VisibleTopLevelWindows(program.ProcessId())) {
            // A dialog is shown once its initialisation has run.
            if (window != other && IsWindowEnabled(window)) return ShownDialog{window};
        }
        if (GetTickCount64() >= deadline) return ShownDialog{};
        Sleep(50);
    }
}

}  // namespace setup_e2e
