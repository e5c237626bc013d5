/*
 * Takes Windows paths apart as text and builds them back, with both separators read alike but only
 * backslashes added. NameOffset is where NamePart, ReplaceNamePart and FolderOf all cut.
 * ToExtendedLengthPath joins a relative path to the current folder before prefixing it, and
 * refuses any result longer than kLongestPath. The shell's roaming folder is asked for once and
 * kept in function statics. DataFolder falls back from the configured folder to the roaming
 * product folder, then to the executable's folder.
 */
#include "fs/path.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <vector>

#include "fs/file_ops.h"
#include "util/com_ptr.h"
#include "util/text_buffer.h"

namespace {

const wchar_t kExtendedPrefix[] = L"\\\\?\\";

}  // namespace

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrivePrefix(const std::wstring& path)
{
    if (path.size() < 2) return false;
    wchar_t upper = ToUpperAscii(path[0]);
    return upper >= L'A' && upper <= L'Z' && path[1] == L':';
}

bool IsAbsolutePath(const std::wstring& path)
{
    // Two leading backslashes count as absolute, which covers UNC, extended-length and device
    // forms alike.
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return true;
    // "C:x" is relative to that drive's own current folder, so the colon must be followed by a
    // separator.
    return path.size() >= 3 && HasDrivePrefix(path) && IsSeparator(path[2]);
}

size_t NameOffset(const std::wstring& path)
{
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) return i;
    }
    // With no separator, "C:name" puts the name after the colon, and "C:" alone gives 2 and an
    // empty name.
    return HasDrivePrefix(path) ? 2 : 0;
}

std::wstring NamePart(const std::wstring& path) { return path.substr(NameOffset(path)); }

void ReplaceNamePart(std::wstring& path, const std::wstring& name)
{
    path.resize(NameOffset(path));
    path += name;
}

void FolderOf(std::wstring& path)
{
    size_t n = NameOffset(path);
    // The separator before the name goes, except for a lone leading one or a drive root: "C:\a\b"
    // has offset 5 and becomes "C:\a", while "C:\a" keeps offset 3 and becomes "C:\".
    if (n > 1 && (path[1] != L':' || n > 3)) --n;
    path.resize(n);
}

void EnsureTrailingBackslash(std::wstring& path)
{
    if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    std::wstring result = folder;
    // A bare "C:" gets no backslash, because "C:name" and "C:\name" name different entries.
    if (!(result.size() == 2 && HasDrivePrefix(result))) EnsureTrailingBackslash(result);
    result += name;
    return result;
}

wchar_t LastChar(const std::wstring& path) { return path.empty() ? 0 : path.back(); }

bool HasWildcards(const std::wstring& path)
{
    size_t start = path.compare(0, 4, kExtendedPrefix) == 0 ? 4 : 0;
    return path.find_first_of(L"*?", start) != std::wstring::npos;
}

namespace {

bool StartsWithDeviceForm(const std::wstring& path)
{
    return path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' && (path[2] == L'?' || path[2] == L'.') &&
           path[3] == L'\\';
}

bool AbsoluteToExtendedLength(const std::wstring& path, std::wstring& out)
{
    if (HasDrivePrefix(path)) {
        out = kExtendedPrefix + path;
        return true;
    }
    if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share becomes \\?\UNC\server\share, with one of the two leading backslashes
        // dropped.
        out = std::wstring(kExtendedPrefix) + L"UNC" + path.substr(1);
        return true;
    }
    return false;
}

}  // namespace

namespace {

bool FormExtendedLengthPath(const std::wstring& path, std::wstring& out)
{
    if (path.empty()) return false;
    // Already a device or extended-length path: there is no other form to try.
    if (StartsWithDeviceForm(path)) return false;
    if (IsAbsolutePath(path)) return AbsoluteToExtendedLength(path, out);
    // A drive-relative path ("D:name") is relative to that drive's own current folder, which
    // this process does not know; joining it to our current folder would name another entry.
    if (HasDrivePrefix(path)) return false;
    std::wstring current;
    if (!CurrentFolder(current) || current.empty()) return false;
    if (IsSeparator(path[0])) {
        // The root of the current drive; a current folder on a share has no drive letter.
        if (!HasDrivePrefix(current)) return false;
        out = std::wstring(kExtendedPrefix) + current[0] + L':' + path;
        return true;
    }
    EnsureTrailingBackslash(current);
    size_t skip = (path.size() >= 2 && path[0] == L'.' && IsSeparator(path[1])) ? 2 : 0;
    std::wstring full = current + path.substr(skip);
    // A current folder that is already in extended-length form is used as it is.
    if (full.compare(0, 4, kExtendedPrefix) == 0) {
        out = full;
        return true;
    }
    return AbsoluteToExtendedLength(full, out);
}

}  // namespace

bool ToExtendedLengthPath(const std::wstring& path, std::wstring& out)
{
    std::wstring extended;
    if (!FormExtendedLengthPath(path, extended) || extended.size() > kLongestPath) return false;
    out = extended;
    return true;
}

bool IsVolumeRoot(const std::wstring& fullPath)
{
    std::wstring path = fullPath;
    if (path.compare(0, 4, L"\\\\.\\") == 0) return true;  // devices are never folders to delete
    if (path.compare(0, 4, kExtendedPrefix) == 0) {
        // An extended UNC path is turned back into \\server\share, so that the share count below
        // applies to it too.
        path.erase(0, 4);
        if (path.size() >= 4 && ToUpperAscii(path[0]) == L'U' && ToUpperAscii(path[1]) == L'N' &&
            ToUpperAscii(path[2]) == L'C' && IsSeparator(path[3])) {
            path = L"\\\\" + path.substr(4);
        }
    }
    while (!path.empty() && IsSeparator(path.back())) path.pop_back();
    // A path made of separators only, such as "\" or "\\", counts as a root.
    if (path.empty()) return true;
    if (path.size() == 2 && HasDrivePrefix(path)) return true;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share is the root of a share: count the components after the two separators.
        int components = 0;
        bool inComponent = false;
        for (size_t i = 2; i < path.size(); ++i) {
            if (IsSeparator(path[i])) {
                inComponent = false;
            } else if (!inComponent) {
                inComponent = true;
                ++components;
            }
        }
        // \\server\share gives 2 components and \\server gives 1; \\server\share\x gives 3 and is
        // not a root.
        return components <= 2;
    }
    return false;
}

std::wstring ExecutablePath()
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A result that fills the buffer was cut short. The buffer grows fourfold (256, 1024,
        // 4096, 16384, 65536), and at 65536 the cut-short name is returned.
        if (length < buffer.size() || buffer.size() >= 65536) {
            if (length >= buffer.size()) length = static_cast<DWORD>(buffer.size()) - 1;
            return std::wstring(buffer.data(), length);
        }
        buffer.assign(buffer.size() * 4, 0);
    }
}

std::wstring ExecutableSiblingPath(const std::wstring& name)
{
    std::wstring path = ExecutablePath();
    ReplaceNamePart(path, name);
    return path;
}

bool CurrentFolder(std::wstring& out)
{
    // Asked with no buffer, the call returns the size needed, counting the terminating zero.
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return false;
    std::vector<wchar_t> buffer(needed);
    DWORD length = GetCurrentDirectoryW(needed, buffer.data());
    // The current folder can change between the two calls; a longer result means it no longer fit.
    if (length == 0 || length >= needed) return false;
    out.assign(buffer.data(), length);
    return true;
}

bool SetCurrentFolder(const std::wstring& path) { return SetCurrentDirectoryW(path.c_str()) != FALSE; }

namespace {

// The user's roaming application-data folder as the shell names it; asked once per process, since
// the answer does not change while the program runs and each question walks the folder's path.
const std::wstring& ShellRoamingFolder()
{
    static std::wstring folder;
    static bool asked = false;
    if (asked) return folder;
    // The flag is set before the query, so a failed query is not tried again.
    asked = true;
    ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.put()))) return folder;
    LPITEMIDLIST items = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &items)) && items) {
        wchar_t buffer[MAX_PATH] = {};
        if (SHGetPathFromIDListW(items, buffer) && buffer[0] != 0) folder = buffer;
        // The item list is freed through the shell's allocator.
        allocator->Free(items);
    }
    return folder;
}

}  // namespace

bool RoamingDataFolder(std::wstring& out)
{
    out = ShellRoamingFolder();
    if (out.empty()) return false;
    EnsureTrailingBackslash(out);
    // The product's own folder inside roaming application data.
    out += L"Korvid";
    return PathExists(out);
}

std::wstring DataFolder(const std::wstring& configured)
{
    // The configured folder is used only when it exists.
    if (!configured.empty() && PathExists(configured)) return configured;
    std::wstring roaming;
    if (RoamingDataFolder(roaming)) return roaming;
    std::wstring folder = ExecutablePath();
    // The executable's folder is the last fallback and is not checked for existence.
    FolderOf(folder);
    return folder;
}
