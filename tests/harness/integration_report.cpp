/*
 * Builds the integration report as one line per subject. It reads the classes root, the product's
 * user and machine keys, the settings file in the install folder and the shell's desktop, Start
 * menu and program folders. Association owners are checked for every extension in the shared
 * foreign type table. Saved owners and the settings count come from the settings file when it
 * exists and from the user's registry otherwise. Each line is wrapped to about a hundred columns
 * at the end.
 */
#include "harness/integration_report.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <map>

#include "harness/foreign_types.h"
#include "harness/product_registry.h"
#include "harness/shell_folder.h"
#include "harness/test_files.h"
#include "util/com_ptr.h"
#include "util/unique_resource.h"

namespace harness {

namespace {

const wchar_t kProductKey[] = L"Software\\Korvid";
const wchar_t kEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
const wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe";
const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
// The shell extension's two class ids: the first is looked up through the classes root, the second
// in the machine's 32-bit registry view.
const wchar_t kClassId64[] = L"{6F2A9C14-3D7B-4E58-B1A0-5C8E27D4F913}";
const wchar_t kClassId32[] = L"{6F2A9C14-3D7C-4E58-B1A0-5C8E27D4F913}";

// Reads a value as text, turning a REG_DWORD into decimal; view adds a view flag such as
// KEY_WOW64_32KEY to the access, and a missing key or value returns false.
bool ReadText(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring& text, REGSAM view = 0)
{
    UniqueHkey handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, handle.put()) != ERROR_SUCCESS) return false;
    wchar_t buffer[2048] = {};
    // The buffer is zeroed and the size passed leaves its last character unwritten, so a string
    // stored without a terminator still ends; a value longer than 2047 characters fails to read
    // and returns false.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(handle.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return false;
    if (type == REG_DWORD) {
        DWORD number = 0;
        memcpy(&number, buffer, sizeof(number));
        text = std::to_wstring(number);
        return true;
    }
    text = buffer;
    return true;
}

// Any failure to read gives the fallback text, so callers can build lines without checking.
std::wstring TextOr(HKEY root, const std::wstring& key, const wchar_t* name, const wchar_t* missing, REGSAM view = 0)
{
    std::wstring text;
    return ReadText(root, key, name, text, view) ? text : std::wstring(missing);
}

// Counts the key's own values plus those of every subkey, by recursion; a key that cannot be
// opened counts 0, and enumeration stops at the first subkey that cannot be listed, such as one
// whose name is longer than 255 characters.
size_t CountValues(HKEY root, const std::wstring& key)
{
    UniqueHkey handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, handle.put()) != ERROR_SUCCESS) return 0;
    DWORD values = 0;
    RegQueryInfoKeyW(handle.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    size_t total = values;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(handle.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        total += CountValues(root, key + L"\\" + name);
    }
    return total;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Shows, with its target, each product shortcut found in the user and common desktop and Start
// menu folders, then lists the .lnk names in each product program group; everything goes on one
// line, or " none" when nothing is found.
void AddShortcuts(std::vector<std::wstring>& lines)
{
    std::wstring found;
    for (int id : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU}) {
        const std::wstring link = ShellFolder(id) + L"\\Korvid.lnk";
        if (Exists(link)) found += L"\n    " + link + L" -> " + ShortcutTarget(link);
    }
    for (int id : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        const std::wstring group = ShellFolder(id) + L"\\Korvid";
        if (!Exists(group)) continue;
        std::wstring names;
        WIN32_FIND_DATAW entry;
        UniqueFindHandle find(FindFirstFileW((group + L"\\*.lnk").c_str(), &entry));
        // The loop starts from whether the find handle is valid, so a group with no shortcuts
        // reads "(empty)".
        for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.get(), &entry))
            names += (names.empty() ? L"" : L", ") + std::wstring(entry.cFileName);
        found += L"\n    " + group + L"\\: " + (names.empty() ? std::wstring(L"(empty)") : names);
    }
    lines.push_back(L"shortcuts:" + (found.empty() ? std::wstring(L" none") : found));
}

// Lines longer than about a hundred columns go on, indented, on the next ones.
std::wstring Wrapped(const std::wstring& text)
{
    const size_t width = 100;
    std::wstring out;
    size_t start = 0;
    // Using "<=" lets the loop run once for empty text and once after a trailing newline, adding
    // nothing either time; each newline-separated piece is wrapped on its own.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        while (line.size() > width) {
            // The cut is the last space at or before column 100; a cut before column 12 leaves the
            // line long. For example, a 150-column line with its space at 98 becomes 98 columns,
            // then 8 + 51 = 59 indented.
            size_t cut = line.rfind(L' ', width);
            if (cut == std::wstring::npos || cut < 12) break;
            out += line.substr(0, cut) + L"\n";
            line = L"        " + line.substr(cut + 1);
        }
        out += line;
        if (end < text.size()) out += L"\n";
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::wstring> IntegrationReport(const std::wstring& installFolder)
{
    // COM is released at the end only when this call succeeded (S_OK or S_FALSE), since each of
    // those needs a matching CoUninitialize.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<std::wstring> lines;
    const std::wstring iniPath = installFolder + L"\\Korvid.ini";
    const std::map<std::wstring, std::wstring> ini = ReadIniEntries(iniPath);
    // The settings file's presence decides where saved owners and the settings count are read
    // from.
    const bool portable = Exists(iniPath);

    // Associations and the owners saved at the take-over.
    std::map<std::wstring, std::wstring> byClass;
    std::wstring others, saved, noKey;
    for (size_t i = 0; i < foreign_types::kForeignTypeCount; ++i) {
        const std::wstring extension = foreign_types::kForeignTypes[i].extension;
        std::wstring owner;
        // An extension with no readable default value shows as empty when its key exists and as
        // "no key" when it does not.
        if (!ReadText(HKEY_CLASSES_ROOT, extension, nullptr, owner)) owner = KeyExists(HKEY_CLASSES_ROOT, extension) ? L"" : L"no key";
        // Owners whose name starts with the product's name (case-insensitive) are grouped by
        // class; every other owner is listed with its extension.
        if (_wcsnicmp(owner.c_str(), L"Korvid", 6) == 0) {
            byClass[owner] += L" " + extension;
        } else {
            others += L" " + extension + L" (" + (owner.empty() ? L"empty" : owner) + L")";
        }
        std::wstring exist, type;
        const std::wstring backup = std::wstring(kProductKey) + L"\\Setup\\" + extension;
        if (portable) {
            // In the settings file, registry values appear under flattened names of the form
            // "HKCU\Setup\<extension>\<value>".
            auto e = ini.find(L"HKCU\\Setup\\" + extension + L"\\Exist");
            auto t = ini.find(L"HKCU\\Setup\\" + extension + L"\\Type");
            if (e != ini.end()) exist = e->second;
            if (t != ini.end()) type = t->second;
        } else {
            exist = TextOr(HKEY_CURRENT_USER, backup, L"Exist", L"");
            type = TextOr(HKEY_CURRENT_USER, backup, L"Type", L"");
        }
        // An Exist value of "0" marks an extension that had no key before the take-over; any other
        // non-empty Exist is listed with its saved Type.
        if (exist == L"0") noKey += L" " + extension;
        else if (!exist.empty()) saved += L" " + extension + L"=" + (type.empty() ? L"(empty)" : type);
    }
    std::wstring associated;
    // byClass is a std::map, so classes appear sorted by name, each followed by its extensions in
    // table order.
    for (const auto& group : byClass) associated += L"\n    " + group.first + L":" + group.second;
    lines.push_back(L"associations:" + (associated.empty() ? std::wstring(L" none") : associated) +
                    (others.empty() ? L"" : L"\n    other owners:" + others));
    lines.push_back(std::wstring(L"saved owners (") + (portable ? L"Korvid.ini" : L"HKCU\\Software\\Korvid\\Setup") +
                    L"):" + (saved.empty() ? L" none" : saved) + (noKey.empty() ? L"" : L"\n    no key before:" + noKey));

    std::wstring classes;
    // Lists which of the three product classes have keys; only the first class's open command is
    // shown after them.
    for (const wchar_t* name : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"})
        if (KeyExists(HKEY_CLASSES_ROOT, name)) classes += std::wstring(classes.empty() ? L" " : L", ") + name;
    if (!classes.empty())
        classes += L"; open: " + TextOr(HKEY_CLASSES_ROOT, L"Korvid\\shell\\open\\command", nullptr, L"(none)");
    std::wstring templates;
    // New-file templates are checked only for these two extensions, and only through a FileName
    // value.
    for (const wchar_t* extension : {L".kbx", L".zip"}) {
        std::wstring file;
        if (ReadText(HKEY_CLASSES_ROOT, std::wstring(extension) + L"\\ShellNew", L"FileName", file))
            templates += std::wstring(L"; new ") + extension + L" from " + file;
    }
    lines.push_back(L"classes:" + (classes.empty() ? std::wstring(L" none") : classes) + templates);

    std::wstring shell = L" ";
    // An empty path means no server is registered, and it shows as "none".
    const std::wstring server64 = TextOr(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kClassId64 + L"\\InProcServer32", nullptr, L"");
    const std::wstring server32 = TextOr(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Classes\\CLSID\\") + kClassId32 + L"\\InProcServer32",
                                         nullptr, L"", KEY_WOW64_32KEY);
    shell += L"64-bit " + (server64.empty() ? std::wstring(L"none") : server64);
    shell += L"; 32-bit " + (server32.empty() ? std::wstring(L"none") : server32);
    size_t approved = 0;
    // approved counts how many of the two class ids have a non-empty value under Approved, from 0
    // to 2.
    for (const wchar_t* id : {kClassId64, kClassId32}) approved += TextOr(HKEY_LOCAL_MACHINE, kApprovedKey, id, L"").empty() ? 0 : 1;
    shell += L"; approved: " + std::to_wstring(approved);
    std::wstring menus;
    // Each of the three classes is listed when its context menu handler key holds the product's
    // entry.
    for (const wchar_t* where : {L"*", L"Folder", L"lnkfile"})
        if (KeyExists(HKEY_CLASSES_ROOT, std::wstring(where) + L"\\shellex\\ContextMenuHandlers\\Korvid")) menus += std::wstring(L" ") + where;
    shell += L"; context menus:" + (menus.empty() ? std::wstring(L" none") : menus);
    std::wstring registered;
    if (ReadText(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Korvid", registered)) shell += L"; registered as " + registered;
    lines.push_back(L"shell extension:" + shell);

    AddShortcuts(lines);

    // Values missing from an existing uninstall entry show as "?".
    if (KeyExists(HKEY_LOCAL_MACHINE, kEntryKey)) {
        lines.push_back(L"entry \"Korvid archiver\": " + TextOr(HKEY_LOCAL_MACHINE, kEntryKey, L"DisplayName", L"?") + L" by " +
                        TextOr(HKEY_LOCAL_MACHINE, kEntryKey, L"Publisher", L"?") + L", version " +
                        TextOr(HKEY_LOCAL_MACHINE, kEntryKey, L"DisplayVersion", L"?") + L"\n    UninstallString " +
                        TextOr(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString", L"?") + L"\n    DisplayIcon " +
                        TextOr(HKEY_LOCAL_MACHINE, kEntryKey, L"DisplayIcon", L"?") + L", InstallLocation " +
                        TextOr(HKEY_LOCAL_MACHINE, kEntryKey, L"InstallLocation", L"?"));
    } else {
        lines.push_back(L"entry \"Korvid archiver\": none");
    }
    // The final check asks, with KEY_WOW64_32KEY, whether the App Paths key also exists in the
    // 32-bit view.
    if (KeyExists(HKEY_LOCAL_MACHINE, kAppPathKey)) {
        lines.push_back(L"App Paths Korvid.exe: " + TextOr(HKEY_LOCAL_MACHINE, kAppPathKey, nullptr, L"?") + L" (Path " +
                        TextOr(HKEY_LOCAL_MACHINE, kAppPathKey, L"Path", L"?") + L")" +
                        (KeyExists(HKEY_LOCAL_MACHINE, kAppPathKey, KEY_WOW64_32KEY) ? L", also in the 32-bit view" : L""));
    } else {
        lines.push_back(L"App Paths Korvid.exe: none");
    }
    // With the settings file, the line gives its entry count and its Global\Integration entry;
    // otherwise it gives the recursive value count under the product's user key.
    if (portable)
        lines.push_back(L"settings: " + std::to_wstring(ini.size()) + L" entries in " + iniPath + L", Global\\Integration=" +
                        (ini.count(L"Global\\Integration") ? ini.at(L"Global\\Integration") : std::wstring(L"?")));
    else
        lines.push_back(L"settings: " + std::to_wstring(CountValues(HKEY_CURRENT_USER, kProductKey)) +
                        L" values under HKCU\\Software\\Korvid");
    if (SUCCEEDED(com)) CoUninitialize();
    // Wrapping comes last, so each line keeps its own newlines and only its long pieces are split.
    for (std::wstring& line : lines) line = Wrapped(line);
    return lines;
}

}  // namespace harness
