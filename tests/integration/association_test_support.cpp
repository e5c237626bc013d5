/*
 * Test support for the association tests: raw registry reads and writes, a text export of the
 * registry for before/after comparison, and a fixture that clears everything the archiver writes.
 * ExportRegistry walks HKCR, HKCU\Software and HKLM\Software into "path | name | type | hex" lines
 * and sorts them, so two snapshots compare with == and ExportDifference can take set differences.
 * The fixture initialises COM, removes all archiver keys, files and chosen extensions, and
 * replaces the settings store. TearDown replaces the store once more before removing, so what the
 * old store writes is deleted too.
 */
#include "association_test_support.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "fs/path.h"
#include "harness/test_files.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/unique_resource.h"

namespace assoc_test {

namespace {

// Class keys the archiver registers; RemoveEverything deletes each.
const wchar_t* const kOurClasses[] = {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"};
// Template files created beside the executable; RemoveEverything deletes them.
const wchar_t* const kTemplateFiles[] = {L"kbxnew.dat", L"zipnew.dat"};

// Reads a value in two calls, first the size and then the data. The buffer is then trimmed to the
// size actually returned. A missing key or missing value gives false.
bool RawValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD& type, std::vector<BYTE>& data)
{
    UniqueHkey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    data.assign(size, 0);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return false;
    data.resize(size);
    return true;
}

// Two lowercase hex digits per byte; pair holds two digits plus the terminator. For example, bytes
// {0x0A, 0xFF} give "0aff".
std::wstring Hex(const BYTE* bytes, size_t count)
{
    std::wstring text;
    wchar_t pair[4];
    for (size_t i = 0; i < count; ++i) {
        std::swprintf(pair, 4, L"%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Registry paths are case-insensitive, so skip-list matches ignore case.
bool SameTextNoCase(const std::wstring& left, const std::wstring& right)
{
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Keys are walked through their parents' handles; depth is bounded in case a link points upwards.
void ExportKey(HKEY key, const std::wstring& path, int depth, const std::vector<std::wstring>& skipped,
               std::vector<std::wstring>& lines)
{
    // A skipped path loses its whole subtree, including its own "[path]" line.
    for (const std::wstring& skip : skipped) {
        if (SameTextNoCase(path, skip)) return;
    }
    lines.push_back(L"[" + path + L"]");
    DWORD subkeyCount = 0;
    DWORD longestSubkey = 0;
    DWORD valueCount = 0;
    DWORD longestValueName = 0;
    DWORD largestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeyCount, &longestSubkey, nullptr, &valueCount,
                         &longestValueName, &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
        // An unreadable key still leaves a line, so it shows up in a difference instead of
        // vanishing.
        lines.push_back(path + L" <unreadable>");
        return;
    }
    // The name buffer fits the longer of subkey and value names plus a terminator. The data buffer
    // gets two spare bytes.
    std::vector<wchar_t> name(std::max(longestSubkey, longestValueName) + 1);
    std::vector<BYTE> data(largestData + 2);
    for (DWORD index = 0; index < valueCount; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        // A failed enumeration stops the value listing; later values of this key are left out.
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        lines.push_back(path + L" | " + std::wstring(name.data(), nameLength) + L" | " + std::to_wstring(type) + L" | " +
                        Hex(data.data(), size));
    }
    // Past depth 40 a key's values are still listed but its subkeys are not.
    if (depth > 40) return;
    // All names are gathered first, then each child is opened through this key's handle. A child
    // that cannot be opened is skipped without a line.
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0; index < subkeyCount; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name.data(), nameLength);
    }
    for (const std::wstring& subkey : subkeys) {
        UniqueHkey child;
        if (RegOpenKeyExW(key, subkey.c_str(), 0, KEY_READ, child.put()) != ERROR_SUCCESS) continue;
        ExportKey(child.get(), path + L"\\" + subkey, depth + 1, skipped, lines);
    }
}

void ExportRoot(HKEY root, const wchar_t* rootName, const wchar_t* path, const std::vector<std::wstring>& skipped,
                std::vector<std::wstring>& lines)
{
    UniqueHkey key;
    // An empty path exports the root handle itself under its short name, such as "HKCR".
    if (path[0] == 0) {
        ExportKey(root, rootName, 0, skipped, lines);
        return;
    }
    // A path that cannot be opened adds nothing to the export.
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    ExportKey(key.get(), std::wstring(rootName) + L"\\" + path, 0, skipped, lines);
}

}  // namespace

bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    return RawValue(root, path, name, type, data);
}

std::wstring RawString(HKEY root, const std::wstring& path, const std::wstring& name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // "<missing>" differs from an empty string, so EXPECT_EQ messages tell absence apart from an
    // empty value.
    if (!RawValue(root, path, name, type, data)) return L"<missing>";
    // Two zero bytes end the data with a wide terminator even when the stored string has none. The
    // result stops at the first terminator.
    data.push_back(0);
    data.push_back(0);
    return reinterpret_cast<const wchar_t*>(data.data());
}

DWORD RawDword(HKEY root, const std::wstring& path, const std::wstring& name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // 0xDEADBEEF is returned both when the value is missing and when it is not exactly four bytes.
    if (!RawValue(root, path, name, type, data) || data.size() != sizeof(DWORD)) return 0xDEADBEEF;
    DWORD value = 0;
    std::copy(data.begin(), data.end(), reinterpret_cast<BYTE*>(&value));
    return value;
}

void RawSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value)
{
    // The size includes the terminating character.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(root, path.c_str(), name.c_str(), REG_SZ, value.c_str(),
                                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

void RawSetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(root, path.c_str(), name.c_str(), REG_DWORD, &value, sizeof(value)));
}

void RawCreateKey(HKEY root, const std::wstring& path)
{
    UniqueHkey key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, key.put(), nullptr));
}

// An empty path returns at once, so the root itself is never emptied. A missing key is ignored.
// RegDeleteTreeW with a null subkey empties the key, and the key itself is then removed through
// its parent.
void RawDeleteTree(HKEY root, const std::wstring& path)
{
    if (path.empty()) return;
    {
        UniqueHkey key;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) return;
        RegDeleteTreeW(key.get(), nullptr);
    }
    RegDeleteKeyW(root, path.c_str());
}

// Per-extension key path under Software\Korvid\Setup; the caller picks the root.
std::wstring BackupKey(const std::wstring& extension) { return L"Software\\Korvid\\Setup\\" + extension; }

std::wstring BesideExecutable(const std::wstring& name) { return ExecutableSiblingPath(name); }

std::string ReadBytes(const std::wstring& path) { return harness::ReadFileBytes(path); }

std::vector<std::wstring> ExportRegistry()
{
    std::vector<std::wstring> lines;
    ExportRoot(HKEY_CLASSES_ROOT, L"HKCR", L"", {}, lines);
    // The archiver's own Software\Korvid keys are skipped, so they never count as a difference.
    ExportRoot(HKEY_CURRENT_USER, L"HKCU", L"Software", {L"HKCU\\Software\\Korvid"}, lines);
    // The machine's Classes key is what the classes root shows; it is exported once, as the root.
    ExportRoot(HKEY_LOCAL_MACHINE, L"HKLM", L"Software", {L"HKLM\\Software\\Korvid", L"HKLM\\Software\\Classes"},
               lines);
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::wstring> ExportExtension(const std::wstring& extension)
{
    std::vector<std::wstring> lines;
    ExportRoot(HKEY_CLASSES_ROOT, L"HKCR", extension.c_str(), {}, lines);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Both lists must be sorted, as ExportRegistry and ExportExtension return them, or set_difference
// gives wrong results.
std::wstring ExportDifference(const std::vector<std::wstring>& before, const std::vector<std::wstring>& after)
{
    std::vector<std::wstring> gone;
    std::vector<std::wstring> added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::wstring text;
    for (const std::wstring& line : gone) text += L"- " + line + L"\n";
    for (const std::wstring& line : added) text += L"+ " + line + L"\n";
    return text;
}

void CleanAssociationsTest::SetUp()
{
    // COM is started apartment-threaded here; TearDown's CoUninitialize balances it.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    RemoveEverything();
    FreshStore();
}

void CleanAssociationsTest::TearDown()
{
    // Replacing the store writes out the old one's settings, so doing it first lets
    // RemoveEverything delete those writes. The last replacement leaves a store built on the
    // cleaned state.
    FreshStore();
    RemoveEverything();
    FreshStore();
    CoUninitialize();
}

void CleanAssociationsTest::FreshStore() { ReplaceSettingsStore(nullptr); }

void CleanAssociationsTest::UseExtensions(const std::vector<std::wstring>& extensions)
{
    // The extensions are remembered so RemoveEverything deletes them again at TearDown.
    extensions_ = extensions;
    for (const std::wstring& extension : extensions_) RawDeleteTree(HKEY_CLASSES_ROOT, extension);
}

void CleanAssociationsTest::RemoveEverything()
{
    RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
    RawDeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Korvid");
    for (const wchar_t* className : kOurClasses) RawDeleteTree(HKEY_CLASSES_ROOT, className);
    for (const std::wstring& extension : extensions_) RawDeleteTree(HKEY_CLASSES_ROOT, extension);
    for (const wchar_t* file : kTemplateFiles) DeleteFileW(BesideExecutable(file).c_str());
    DeleteFileW(BesideExecutable(L"Korvid.ini").c_str());
}

}  // namespace assoc_test
