/*
 * Implements the shell-test helpers. ProbeFolder copies the built probe into a fresh folder, runs
 * it there and turns its exit code into a ProbeReport. VersionScenario sets the Windows version
 * the probe sees for as long as it lives. The registry helpers open keys with the view flag they
 * are given, so 0 reads the process's default view and KEY_WOW64_32KEY reads the 32-bit one. The
 * shortcut helpers create the shell link object through COM, so the calling thread must have
 * initialised COM first.
 */
#include "shell_test_support.h"

#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "fs/folder_tree.h"
#include "fs/path.h"
#include "util/com_ptr.h"
#include "harness/menu_builder.h"
#include "harness/process_runner.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "util/unique_resource.h"

namespace shelltest {

namespace {

const wchar_t kProbeName[] = L"shell_probe.exe";

// The probe is taken from beside the running test executable, so it has to be built into the same
// output folder.
std::wstring BuiltProbePath() { return ExecutableSiblingPath(kProbeName); }

const bool kMenuBuilderOff = harness::KeepMenuBuilderOff();

// Appends "[path]", then one "name=type:payload" line per value, then recurses into each subkey
// with "\name" added to the path. Strings print their text and other types print their byte count,
// so a REG_DWORD named Flags prints "Flags=4:4". Enumeration stops at the first error, so a value
// over 8192 bytes ends the value list there.
void DumpInto(HKEY key, const std::wstring& path, std::wstring& out)
{
    out += L"[" + path + L"]\n";
    for (DWORD index = 0;; ++index) {
        // 16384 units hold the longest value name the registry allows plus its terminator; 256
        // does the same for key names.
        wchar_t name[16384];
        // Both lengths are reset on each pass because RegEnumValueW overwrites them with what it
        // returned.
        DWORD nameLength = 16384;
        BYTE data[8192];
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        out += std::wstring(name) + L"=" + std::to_wstring(type) + L":";
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            out += std::wstring(reinterpret_cast<const wchar_t*>(data), dataSize / sizeof(wchar_t));
        else
            out += std::to_wstring(dataSize);
        out += L"\n";
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // A subkey that cannot be opened for reading is left out of the dump.
        UniqueHkey child;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, child.put()) == ERROR_SUCCESS)
            DumpInto(child.get(), path + L"\\" + name, out);
    }
}

// Splits the key at its last backslash, opens the parent in the given view and deletes the leaf
// below it. "CLSID\{...}" opens "CLSID" and deletes the class id. For "Korvid" there is no
// backslash: cut is npos, cut + 1 wraps to 0, so the leaf is the whole key and the empty parent
// opens the root itself. A parent that cannot be opened makes the call do nothing.
void DeleteTree(HKEY root, const std::wstring& key, REGSAM view = 0)
{
    UniqueHkey parent;
    std::wstring parentPath = key;
    size_t cut = parentPath.find_last_of(L'\\');
    std::wstring leaf = key.substr(cut + 1);
    parentPath.resize(cut == std::wstring::npos ? 0 : cut);
    if (RegOpenKeyExW(root, parentPath.c_str(), 0, KEY_ALL_ACCESS | view, parent.put()) != ERROR_SUCCESS) return;
    RegDeleteTreeW(parent.get(), leaf.c_str());
    // RegDeleteKeyExW gets the view flag, so the leaf goes from the same view its parent was
    // opened in. The results of both calls are ignored.
    RegDeleteKeyExW(parent.get(), leaf.c_str(), view, 0);
}

}  // namespace

ProbeFolder::ProbeFolder(const std::wstring& name) : folder_(harness::FreshFolder(name))
{
    // A probe that has just ended may still be held by Wine for a moment.
    for (int attempt = 0; !CopyFileW(BuiltProbePath().c_str(), File(kProbeName).c_str(), FALSE); ++attempt) {
        // There are 21 copy attempts 50 ms apart, about one second in all. After that only a
        // message is printed, and the folder has no probe, so later runs report that it did not
        // start. FALSE lets a copy overwrite an earlier probe.
        if (attempt == 20) {
            std::fprintf(stderr, "probe copy to %ls failed: %lu\n", folder_.c_str(), GetLastError());
            break;
        }
        Sleep(50);
    }
}

std::wstring ProbeFolder::File(const std::wstring& name) const { return JoinPath(folder_, name); }

bool ProbeFolder::AddFile(const std::wstring& name, const std::string& bytes) const
{
    return harness::WriteFileBytes(File(name), bytes);
}

std::unique_ptr<harness::RunningProgram> ProbeFolder::Start(const std::wstring& arguments) const
{
    return std::make_unique<harness::RunningProgram>(File(kProbeName), arguments);
}

// finished stays false when the probe fails to start, runs past 60 seconds, or exits with any of
// the top eight bits set. Otherwise the bits are unpacked: 0x00A00003 gives windows11 true, result
// true and versionWord 0xA000.
ProbeReport ProbeFolder::Run(const std::wstring& arguments) const
{
    ProbeReport report;
    const std::unique_ptr<harness::RunningProgram> started = Start(arguments);
    harness::RunningProgram& probe = *started;
    if (!probe.Started()) {
        std::fprintf(stderr, "probe %ls did not start: %lu\n", arguments.c_str(), probe.StartError());
        return report;
    }
    if (!probe.WaitForExit(60000)) return report;
    DWORD code = probe.ExitCode();
    // wmain returns 0xFF000000 for a missing or unknown operation. Exception exit codes such as
    // 0xC0000005 also have top bits set, so they land here as well.
    if (code & 0xFF000000) {
        std::fprintf(stderr, "probe %ls ended with 0x%08lx after %.3f s\n", arguments.c_str(), code, probe.ElapsedSeconds());
        return report;
    }
    report.finished = true;
    report.windows11 = (code & 1) != 0;
    report.result = (code & 2) != 0;
    report.versionWord = (code >> 8) & 0xFFFF;
    return report;
}

VersionScenario::VersionScenario(Kind kind) : scenario_(kProbeName)
{
    // Any Kind other than WindowsXp and Windows10 selects Windows 11.
    if (kind == WindowsXp) {
        scenario_.WindowsXp();
    } else if (kind == Windows10) {
        scenario_.Windows10();
    } else {
        scenario_.Windows11();
    }
}

// Nothing is returned when the key or value is missing, the value is longer than the buffer, or
// its type is anything but REG_SZ (REG_EXPAND_SZ included).
std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view)
{
    UniqueHkey handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, handle.put()) != ERROR_SUCCESS) return {};
    wchar_t data[4096] = {};
    // The buffer is zeroed and the last unit is kept out of the size, so text stored without a
    // terminator still ends in one; at most 4095 characters come back.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    return std::wstring(data);
}

// No view flag is passed, so this reads the process's default view. RRF_RT_REG_DWORD makes a value
// of any other type fail and return nothing.
std::optional<DWORD> ReadNumber(HKEY root, const std::wstring& key, const std::wstring& name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// A missing key gives an empty string. The header holds the key path without its root or view, so
// the two views of one key differ only in their lines.
std::wstring DumpKey(HKEY root, const std::wstring& key, REGSAM view)
{
    std::wstring out;
    UniqueHkey handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, handle.put()) == ERROR_SUCCESS)
        DumpInto(handle.get(), key, out);
    return out;
}

// The keys are dumped in a fixed order, so two calls made around an operation can be compared as
// whole strings.
std::wstring DumpShellRegistrations()
{
    std::wstring out;
    for (const wchar_t* key : {L"Korvid", L"Korvid.ZIP", L"exefile\\shellex", L"Folder\\shellex", L"Drive\\shellex",
                               L"*\\shellex", L"lnkfile\\shellex"}) {
        out += DumpKey(HKEY_CLASSES_ROOT, key);
    }
    for (const wchar_t* id : {kClassId32, kClassId64}) {
        out += DumpKey(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + id);
        out += DumpKey(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + id, KEY_WOW64_32KEY);
    }
    for (const wchar_t* key : {kApprovedKey, kAppPathsKey, L"Software\\RegisteredApplications", L"Software\\Korvid"}) {
        out += DumpKey(HKEY_LOCAL_MACHINE, key);
        out += DumpKey(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY);
    }
    out += DumpKey(HKEY_CURRENT_USER, L"Software\\Korvid");
    return out;
}

// loaded stays false, with every text empty, when the link object cannot be made or the file will
// not load.
ShortcutProperties ReadShortcut(const std::wstring& file)
{
    ShortcutProperties properties;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return properties;
    ComPtr<IPersistFile> persist;
    if (FAILED(link.As(IID_IPersistFile, persist)) || FAILED(persist->Load(file.c_str(), STGM_READ))) return properties;
    properties.loaded = true;
    wchar_t text[1024];
    // The buffer is emptied before each getter, so a getter that writes nothing leaves an empty
    // string instead of the previous property's text. SLGP_RAWPATH returns the target without
    // expanding environment variables.
    text[0] = 0;
    link->GetPath(text, 1024, nullptr, SLGP_RAWPATH);
    properties.target = text;
    text[0] = 0;
    link->GetArguments(text, 1024);
    properties.arguments = text;
    text[0] = 0;
    link->GetWorkingDirectory(text, 1024);
    properties.workingFolder = text;
    text[0] = 0;
    link->GetDescription(text, 1024);
    properties.description = text;
    text[0] = 0;
    link->GetIconLocation(text, 1024, &properties.iconIndex);
    properties.icon = text;
    link->GetHotkey(&properties.hotKey);
    return properties;
}

namespace {

// existing: the file is a shortcut to change, else a new one is saved over whatever is there.
template <typename Change>
bool SaveShortcut(const std::wstring& file, bool existing, Change change)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return false;
    ComPtr<IPersistFile> persist;
    if (FAILED(link.As(IID_IPersistFile, persist))) return false;
    // When changing an existing shortcut, a file that cannot be loaded as a shortcut fails here
    // before the change runs. A new shortcut is saved without loading, so it replaces whatever
    // file is at that path.
    if (existing && FAILED(persist->Load(file.c_str(), STGM_READWRITE))) return false;
    change(link.get());
    return SUCCEEDED(persist->Save(file.c_str(), TRUE));
}

}  // namespace

bool SetShortcutHotKey(const std::wstring& file, WORD hotKey)
{
    // This needs an existing shortcut and fails on a missing file or one that is not a shortcut,
    // as SetShortcutTarget does.
    return SaveShortcut(file, true, [hotKey](IShellLinkW* link) { link->SetHotkey(hotKey); });
}

bool SetShortcutTarget(const std::wstring& file, const std::wstring& target)
{
    return SaveShortcut(file, true, [&target](IShellLinkW* link) { link->SetPath(target.c_str()); });
}

bool MakeShortcut(const std::wstring& file, const std::wstring& target)
{
    return SaveShortcut(file, false, [&target](IShellLinkW* link) { link->SetPath(target.c_str()); });
}

// The "*" pattern also matches "." and "..", but they carry the directory attribute and are
// dropped. A missing folder gives an empty list, and the names come in the order the search
// returns them.
std::vector<std::wstring> FileNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    if (!search) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(search.get(), &data));
    return names;
}

// True for a folder as well as a file, since any attributes count as existing.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveFolder(const std::wstring& folder) { DeleteFolderTree(folder); }

// Each delete ignores its result, so this can run before and after a test whether or not anything
// was registered. Class ids are removed from both views, and both handler names are removed under
// each of the five handler parents.
void CleanShellRegistrations()
{
    DeleteTree(HKEY_CLASSES_ROOT, L"Korvid");
    DeleteTree(HKEY_CLASSES_ROOT, L"Korvid.ZIP");
    for (const wchar_t* id : {kClassId32, kClassId64}) {
        for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)})
            DeleteTree(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + id, view);
        DeleteTree(HKEY_CLASSES_ROOT, std::wstring(L"exefile\\shellex\\PropertySheetHandlers\\") + id);
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kApprovedKey, id);
    }
    for (const wchar_t* name : {L"Korvid", L"Korvid32"}) {
        for (const wchar_t* parent : {L"Folder\\shellex\\DragDropHandlers\\", L"Drive\\shellex\\DragDropHandlers\\",
                                      L"*\\shellex\\ContextMenuHandlers\\", L"Folder\\shellex\\ContextMenuHandlers\\",
                                      L"lnkfile\\shellex\\ContextMenuHandlers\\"}) {
            DeleteTree(HKEY_CLASSES_ROOT, std::wstring(parent) + name);
        }
    }
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Korvid");
    DeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) DeleteTree(HKEY_LOCAL_MACHINE, kAppPathsKey, view);
    DeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
}

}  // namespace shelltest
