/*
 * Records the registry and chosen folders as one sorted map from item identity to a one-line
 * description, writes that map as tab-separated UTF-8 text and reads it back, and compares two
 * maps into difference lines. TakeSnapshot fills the map from the whole current-user hive,
 * HKLM\Software, one pending-renames value and each folder of the scope; file contents are kept
 * only as size and CRC-32. CompareSnapshots reports one-sided items through AddOneSided, which
 * folds a new or removed subtree into its top item, and skips whatever IsVolatileItem names.
 */
#include "harness/machine_snapshot.h"
#include "harness/shell_folder.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "util/unique_resource.h"

namespace harness {

namespace {

const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// Zero-padded uppercase hex of at least digits characters: Hex(0x1F, 8) gives "0000001F"; a wider
// value keeps all of its digits.
std::wstring Hex(unsigned long long value, int digits)
{
    wchar_t buffer[32];
    swprintf(buffer, 32, L"%0*llX", digits, value);
    return buffer;
}

// Bitwise CRC-32. The crc passed in is inverted on entry and the result on exit, so passing the
// previous result continues one checksum across chunks, as DescribeFile does for each read; the
// default 0 starts a new checksum.
unsigned long Crc32(const unsigned char* data, size_t size, unsigned long crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0UL - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only after a one bit is shifted out, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
    }
    return ~crc;
}

// Escapes tab, CR, LF, quote and backslash with a backslash and any other control character as
// \xHH, so a value name or string never splits a line of SnapshotText: a<tab>b becomes "a\tb".
std::wstring Quoted(const wchar_t* text, size_t length)
{
    std::wstring out = L"\"";
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == L'\t') out += L"\\t";
        else if (c == L'\r') out += L"\\r";
        else if (c == L'\n') out += L"\\n";
        else if (c == L'"' || c == L'\\') out += std::wstring(1, L'\\') + c;
        else if (c < 0x20) out += L"\\x" + Hex(c, 2);
        else out += c;
    }
    return out + L"\"";
}

// Text data as written, without its terminator (registry strings may or may not carry one).
std::wstring StringData(const std::vector<BYTE>& data)
{
    // An odd last byte is dropped by the division, and every trailing zero is stripped, so
    // "ab\0\0" and "ab" are described alike.
    size_t length = data.size() / sizeof(wchar_t);
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
    while (length > 0 && text[length - 1] == 0) --length;
    return Quoted(text, length);
}

std::wstring DescribeValue(DWORD type, const std::vector<BYTE>& data)
{
    // Text and number types get a typed description; a DWORD or QWORD of the wrong size, and every
    // other type, falls through to the generic byte description below.
    switch (type) {
    case REG_SZ:
        return L"REG_SZ " + StringData(data);
    case REG_EXPAND_SZ:
        return L"REG_EXPAND_SZ " + StringData(data);
    case REG_LINK:
        return L"REG_LINK " + StringData(data);
    case REG_DWORD:
        if (data.size() == 4) {
            DWORD value = 0;
            memcpy(&value, data.data(), sizeof(value));
            return L"REG_DWORD 0x" + Hex(value, 8) + L" (" + std::to_wstring(value) + L")";
        }
        break;
    case REG_QWORD:
        if (data.size() == 8) {
            unsigned long long value = 0;
            memcpy(&value, data.data(), sizeof(value));
            return L"REG_QWORD 0x" + Hex(value, 16);
        }
        break;
    case REG_MULTI_SZ: {
        std::wstring out = L"REG_MULTI_SZ [";
        const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
        const size_t length = data.size() / sizeof(wchar_t);
        size_t start = 0;
        bool first = true;
        // A multi-string ends with an empty string; entries are kept in order, empty ones included.
        for (size_t i = 0; i < length; ++i) {
            if (text[i] != 0) continue;
            // A zero at the very start of an entry ends the list only when another zero or the end
            // of data follows, so an empty entry in the middle is kept. Trace "a\0\0b\0\0": "a"
            // ends at 1, an empty entry at 2 (next is 'b'), "b" at 4, stop at 5, giving ["a", "",
            // "b"]. Text after the last zero is not listed.
            if (i == start && (i + 1 >= length || text[i + 1] == 0)) break;
            out += (first ? L"" : L", ") + Quoted(text + start, i - start);
            first = false;
            start = i + 1;
        }
        return out + L"]";
    }
    default:
        break;
    }
    // Up to 32 bytes are listed in hex, e.g. "type 3, 2 bytes: 01 FF"; longer data shows only its
    // CRC-32, which keeps the line short while a change to any byte still changes it.
    std::wstring out = L"type " + std::to_wstring(type) + L", " + std::to_wstring(data.size()) + L" bytes";
    if (data.empty()) return out;
    if (data.size() <= 32) {
        out += L":";
        for (BYTE b : data) out += L" " + Hex(b, 2);
        return out;
    }
    return out + L", crc32 " + Hex(Crc32(data.data(), data.size()), 8);
}

// Adds only values, not an entry for the key itself, as "keyName > "name"" with "(default)" for
// the unnamed value; onlyValue is matched without case. A value that fails to enumerate is
// skipped.
void AddValues(HKEY key, const std::wstring& keyName, Snapshot& snapshot, const wchar_t* onlyValue = nullptr)
{
    DWORD count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return;
    std::vector<wchar_t> name(maxName + 2);
    std::vector<BYTE> data(maxData + 2);
    for (DWORD i = 0; i < count; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LONG result = RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
        if (result != ERROR_SUCCESS) continue;
        const std::wstring valueName(name.data(), nameLength);
        if (onlyValue && _wcsicmp(valueName.c_str(), onlyValue) != 0) continue;
        const std::wstring identity = keyName + L" > " + (valueName.empty() ? L"(default)" : Quoted(valueName.c_str(), valueName.size()));
        snapshot[identity] = DescribeValue(type, std::vector<BYTE>(data.begin(), data.begin() + dataSize));
    }
}

// The key as opened (a registry link opened as itself, not followed) and everything below it. A link
// is recorded with its target and nothing below it, so a tree reached twice through a link is taken
// once. Each key costs one query of its sizes and one call per value and subkey: the snapshot of a
// whole machine is taken many times in the tests.
void AddKeyTree(HKEY key, const std::wstring& keyName, Snapshot& snapshot)
{
    DWORD subkeys = 0, maxSubkey = 0, values = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName, &maxData,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        snapshot[keyName] = L"key (cannot be read)";
        return;
    }
    std::vector<std::pair<std::wstring, std::wstring>> items;
    std::vector<wchar_t> name(std::max(maxName, maxSubkey) + 2);
    std::vector<BYTE> data(maxData + 2);
    for (DWORD i = 0; i < values; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
            continue;
        const std::wstring valueName(name.data(), nameLength);
        // Values are gathered into items before anything is written, because a SymbolicLinkValue
        // at any index replaces the whole key with one link line, and values read before it must
        // not stay behind.
        if (type == REG_LINK && _wcsicmp(valueName.c_str(), L"SymbolicLinkValue") == 0) {
            snapshot[keyName] = L"link to " + std::wstring(reinterpret_cast<const wchar_t*>(data.data()),
                                                             dataSize / sizeof(wchar_t));
            return;
        }
        items.emplace_back(keyName + L" > " + (valueName.empty() ? L"(default)" : Quoted(valueName.c_str(), valueName.size())),
                           DescribeValue(type, std::vector<BYTE>(data.begin(), data.begin() + dataSize)));
    }
    snapshot[keyName] = L"key";
    for (auto& item : items) snapshot.emplace(std::move(item.first), std::move(item.second));
    // All subkey names are read by index before any child is walked; the first failing index ends
    // the list.
    std::vector<std::wstring> children;
    for (DWORD i = 0; i < subkeys; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.emplace_back(name.data(), length);
    }
    for (const std::wstring& child : children) {
        const std::wstring childName = keyName + L"\\" + child;
        UniqueHkey childKey;
        // REG_OPTION_OPEN_LINK opens a link key as itself, so the recursive call finds its
        // SymbolicLinkValue and records the target instead of walking behind it. A child that
        // cannot be opened still gets an entry, so it appears in a comparison.
        if (RegOpenKeyExW(key, child.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, childKey.put()) != ERROR_SUCCESS) {
            snapshot[childName] = L"key (cannot be read)";
            continue;
        }
        AddKeyTree(childKey.get(), childName, snapshot);
    }
}

// A root that cannot be opened adds nothing; the root itself is opened normally, and only keys
// below it are opened as links.
void AddRegistryRoot(HKEY root, const wchar_t* path, const std::wstring& name, Snapshot& snapshot)
{
    UniqueHkey key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    AddKeyTree(key.get(), name, snapshot);
}

// Size joins the high and low halves: high 1, low 5 gives 4294967301. Contents are read in 64 KiB
// chunks into one running CRC-32; a file that cannot be opened is marked "held open" instead. Only
// the read-only and hidden attributes are recorded.
std::wstring DescribeFile(const std::wstring& path, const WIN32_FIND_DATAW& found)
{
    unsigned long long size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    std::wstring out = L"file " + std::to_wstring(size) + L" bytes";
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    if (file) {
        unsigned long crc = 0;
        unsigned char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) crc = Crc32(buffer, read, crc);
        out += L", crc32 " + Hex(crc, 8);
    } else {
        out += L", held open";
    }
    if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) out += L", read-only";
    if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) out += L", hidden";
    return out;
}

// A missing path or a file adds nothing. A subfolder is walked only when recursive and not a
// reparse point; otherwise it gets a bare "folder" entry, so a linked folder is never followed.
void AddFolder(const std::wstring& folder, bool recursive, Snapshot& snapshot)
{
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    snapshot[folder] = L"folder";
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recursive && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                AddFolder(path, true, snapshot);
            else
                snapshot[path] = L"folder";
        } else {
            snapshot[path] = DescribeFile(path, found);
        }
    } while (FindNextFileW(find.get(), &found));
}

// At least three characters are kept, so "C:\" stays whole while "C:\Temp\" becomes "C:\Temp";
// this avoids a doubled backslash when AddFolder appends "\name".
std::wstring WithoutTrailingBackslash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// The item that holds this one: a value's key, a key's parent key, a file's folder.
std::wstring Holder(const std::wstring& identity)
{
    // A value is cut at " > "; anything else at the last backslash: "HKCU\A\B" gives "HKCU\A",
    // "C:\x" gives "C:", "HKCU" gives empty, which ends AddOneSided's climb.
    const size_t value = identity.find(L" > ");
    if (value != std::wstring::npos) return identity.substr(0, value);
    const size_t slash = identity.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    return identity.substr(0, slash);
}

// Lines for the items only one side has: each item whose holder is there too, with the number of
// items below it that are reported with it.
void AddOneSided(const Snapshot& side, const Snapshot& other, const wchar_t* mark, std::vector<std::wstring>& lines)
{
    // Volatile items are dropped here, so they neither get a line nor count toward a holder's
    // total.
    std::set<std::wstring> only;
    for (const auto& item : side)
        if (!other.count(item.first) && !IsVolatileItem(item.first)) only.insert(item.first);
    std::map<std::wstring, size_t> below;
    for (const std::wstring& identity : only) {
        std::wstring top = identity;
        // Climbs while each holder is also one-sided; the item counts toward the highest such
        // holder. A new key K with values v1 and v2 gives below[K] = 2.
        for (std::wstring up = Holder(top); !up.empty() && only.count(up); up = Holder(up)) top = up;
        if (top != identity) ++below[top];
    }
    for (const std::wstring& identity : only) {
        std::wstring up = Holder(identity);
        // Only items whose holder is on both sides, or that have none, get a line; the rest are
        // folded into their top's count, as "+ HKCU\K  (key, 2 items below)".
        if (!up.empty() && only.count(up)) continue;
        std::wstring line = std::wstring(mark) + identity + L"  (" + side.at(identity);
        auto count = below.find(identity);
        if (count != below.end()) line += L", " + std::to_wstring(count->second) + L" items below";
        lines.push_back(line + L")");
    }
}

}  // namespace

// Two passes: the first call measures, the second fills. Empty text returns early, since the call
// also reports size 0 on failure.
std::string ToUtf8(const std::wstring& text)
{
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    if (text.empty()) return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// Folders the shell cannot name, and a temporary path that cannot be read, are left out of the
// scope.
SnapshotScope DefaultSnapshotScope(const std::wstring& installFolder)
{
    SnapshotScope scope;
    scope.trees.push_back(WithoutTrailingBackslash(installFolder));
    for (int id : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU}) {
        const std::wstring folder = ShellFolder(id);
        if (!folder.empty()) scope.trees.push_back(folder);
    }
    const std::wstring appData = ShellFolder(CSIDL_APPDATA);
    if (!appData.empty()) scope.trees.push_back(appData + L"\\Korvid");
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, temp)) scope.trees.push_back(WithoutTrailingBackslash(temp));
    for (int id : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
        const std::wstring folder = ShellFolder(id);
        if (!folder.empty()) scope.topLevels.push_back(folder);
    }
    return scope;
}

// Only the renames pending for the next restart are taken from the session manager key. A part
// that cannot be opened is simply absent, so it compares equal when absent on both sides.
Snapshot TakeSnapshot(const SnapshotScope& scope)
{
    Snapshot snapshot;
    AddRegistryRoot(HKEY_CURRENT_USER, nullptr, L"HKCU", snapshot);
    AddRegistryRoot(HKEY_LOCAL_MACHINE, L"Software", L"HKLM\\Software", snapshot);
    {
        UniqueHkey key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS)
            AddValues(key.get(), std::wstring(L"HKLM\\") + kSessionManagerKey, snapshot, kPendingRenames);
    }
    for (const std::wstring& folder : scope.trees) AddFolder(folder, true, snapshot);
    for (const std::wstring& folder : scope.topLevels) AddFolder(folder, false, snapshot);
    return snapshot;
}

// Lines follow the map's order; ParseSnapshot gives back an equal map as long as no identity holds
// a tab and no item holds a line break.
std::string SnapshotText(const Snapshot& snapshot)
{
    std::string text;
    for (const auto& item : snapshot) text += ToUtf8(item.first) + "\t" + ToUtf8(item.second) + "\n";
    return text;
}

// Splits on LF, and a last line without one is still taken. A line without a tab is skipped; the
// identity ends at the first tab, and a repeated identity keeps its last contents.
Snapshot ParseSnapshot(const std::string& text)
{
    Snapshot snapshot;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        snapshot[FromUtf8(line.substr(0, tab))] = FromUtf8(line.substr(tab + 1));
    }
    return snapshot;
}

bool IsVolatileItem(const std::wstring& identity)
{
    // Two snapshots of one prefix with nothing run in between, and before and after a restart
    // (wineboot -r) with nothing pending, are equal. What does change without the product:
    static const wchar_t* const kVolatile[] = {
        // Wine's cache of display-dependent system parameters, written when the first program of a
        // session reads them on a display.
        L"HKCU\\Software\\Wine\\Temporary System Parameters",
        nullptr,
    };
    // Matches a listed prefix without case, but only at an item boundary: the whole identity, a
    // subkey after a backslash, or a value after the space of " > ". So "...Parameters\X" is
    // volatile and "...ParametersX" is not. The null entry ends the table.
    for (const wchar_t* const* prefix = kVolatile; *prefix; ++prefix) {
        const size_t length = wcslen(*prefix);
        if (_wcsnicmp(identity.c_str(), *prefix, length) == 0 &&
            (identity.size() == length || identity[length] == L'\\' || identity[length] == L' '))
            return true;
    }
    return false;
}

// Lines come grouped: removals, then additions, then changes, each group in identity order. A
// change is an identity on both sides with different contents, as "~ HKCU\K > "v"  (REG_DWORD
// 0x00000001 (1)  ->  REG_DWORD 0x00000002 (2))".
std::vector<std::wstring> CompareSnapshots(const Snapshot& before, const Snapshot& after)
{
    std::vector<std::wstring> lines;
    AddOneSided(before, after, L"- ", lines);
    AddOneSided(after, before, L"+ ", lines);
    for (const auto& item : before) {
        auto now = after.find(item.first);
        if (now == after.end() || now->second == item.second || IsVolatileItem(item.first)) continue;
        lines.push_back(L"~ " + item.first + L"  (" + item.second + L"  ->  " + now->second + L")");
    }
    return lines;
}

// The count comes first, singular for one, then each line indented by two spaces: "1 difference\n
// + C:\x  (folder)".
std::wstring DifferencesText(const std::vector<std::wstring>& differences)
{
    if (differences.empty()) return L"0 differences";
    std::wstring text = std::to_wstring(differences.size()) + (differences.size() == 1 ? L" difference" : L" differences");
    for (const std::wstring& line : differences) text += L"\n  " + line;
    return text;
}

}  // namespace harness
