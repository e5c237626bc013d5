#include "settings/ini_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fs/disk_file.h"
#include "fs/file_ops.h"
#include "fs/path.h"
#include "fs/second_attempt.h"
#include "fs/text_file.h"
#include "fs/text_lines.h"
#include "settings/ini_text.h"
#include "settings/ini_text_writer.h"

const wchar_t kIniFileName[] = L"Korvid.ini";

namespace {

const uint32_t kIniCreateMode = DiskFile::kCreateShareRead | 1;
// The attributes a user gives the file (read-only files are never saved); the archive mark
// belongs to the new text.
const uint32_t kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The new file takes the old one's place and keeps the old one's attributes and permissions (a
// renamed file would take the folder's permissions instead).
bool ReplaceKeepingProperties(const std::wstring& replacement, const std::wstring& target)
{
    if (ReplaceFileW(target.c_str(), replacement.c_str(), nullptr, 0, nullptr, nullptr)) return true;
    std::wstring longReplacement;
    std::wstring longTarget;
    return ToExtendedLengthPath(replacement, longReplacement) && ToExtendedLengthPath(target, longTarget) &&
           ReplaceFileW(longTarget.c_str(), longReplacement.c_str(), nullptr, 0, nullptr, nullptr);
}

// For a target that is not there (any more): a plain rename.
bool MoveInto(const std::wstring& source, const std::wstring& target)
{
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(source.c_str(), target.c_str(), flags)) return true;
    std::wstring longSource;
    std::wstring longTarget;
    return ToExtendedLengthPath(source, longSource) && ToExtendedLengthPath(target, longTarget) &&
           MoveFileExW(longSource.c_str(), longTarget.c_str(), flags);
}

// The line feeds in the text, an upper bound of its lines in files written here or by hand on
// Windows (a file of lines ended by CR alone only costs the list some growth). Four units are
// looked at in one step: a count unit by unit takes as long as the parse of the lines does.
size_t CountLineFeeds(const wchar_t* text, size_t length)
{
    static_assert(sizeof(wchar_t) == 2, "UTF-16 units");
    const uint64_t kLineFeeds = 0x000A000A000A000Aull;
    const uint64_t kLow = 0x7FFF7FFF7FFF7FFFull;
    const uint64_t kHigh = 0x8000800080008000ull;
    size_t count = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        uint64_t units;
        std::memcpy(&units, text + i, sizeof(units));
        const uint64_t x = units ^ kLineFeeds;  // a unit that is a line feed is zero now
        // The high bit of a unit is set where the unit is not zero, without carries between units.
        const uint64_t nonZero = ((x & kLow) + kLow) | x;
        const uint64_t zeroMarks = (~nonZero & kHigh) >> 15;  // 1 at the foot of each zero unit
        count += static_cast<size_t>((zeroMarks * 0x0001000100010001ull) >> 48);
    }
    for (; i < length; ++i) count += text[i] == L'\n' ? 1 : 0;
    return count;
}

}  // namespace

bool FindIniFile(std::wstring& path)
{
    path = ExecutableSiblingPath(kIniFileName);
    std::wstring roaming;
    if (!PathExists(path) && RoamingDataFolder(roaming)) path = JoinPath(roaming, kIniFileName);
    return !path.empty() && PathExists(path);
}

bool LoadIniEntries(const std::wstring& path, IniEntryList& entries)
{
    std::wstring text;
    size_t start = 0;
    bool exact = true;
    if (!ReadText(path, text, start, exact)) return false;
    // A save would write the replacement characters over the user's lines.
    if (!exact) entries.MarkPartial();
    // The lines are found and parsed in one pass over the text as read, and the entries' names
    // and values stay where they are in it: nothing of the text is moved or copied. A line break
    // at the end closes the last line.
    text.push_back(L'\n');
    entries.Reserve(CountLineFeeds(text.data() + start, text.size() - start), 0);
    std::wstring_view kept = entries.KeepText(std::move(text));
    IniEntry entry;
    ForEachLine(kept.data(), start, kept.size(), [&entries, &entry](const wchar_t* line, size_t length) {
        if (ParseIniLine(std::wstring_view(line, length), entry)) entries.AppendKept(entry);
    });
    return true;
}

std::wstring IniTempPath(const std::wstring& path) { return path + L".tmp"; }

namespace {

// Another program may hold the file open without letting it be replaced, yet let it be written:
// then the text goes into the file itself.
bool RewriteInPlace(const std::wstring& path, const IniEntryList& entries)
{
    DiskFile file;
    if (!file.Open(path, DiskFile::kOpenWriteOnly | DiskFile::kOpenShareWrite)) return false;
    return WriteIniText(file, entries) && file.CutAtPosition() && file.Flush() && file.Close();
}

}  // namespace

bool SaveIniEntries(const std::wstring& path, const IniEntryList& entries)
{
    if (entries.Partial()) return false;
    // Rewriting a read-only file in place fails; replacing it by renaming would not everywhere, so
    // the file's protection is honoured here.
    uint32_t attributes = GetAttributes(path);
    if (attributes != kInvalidAttributes && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    const std::wstring temp = IniTempPath(path);
    {
        DiskFile file;
        if (!file.Create(temp, kIniCreateMode)) return false;
        // On a failed write or flush the object deletes the partial file it created. The text must
        // be on disk before it may replace the old file, or a crash could leave an empty file
        // under the real name.
        if (!WriteIniText(file, entries) || !file.Flush()) return false;
        if (!file.Close()) {
            // One that stays is written over by the next save.
            static_cast<void>(DeleteFileEntry(temp));
            return false;
        }
    }
    if (ReplaceKeepingProperties(temp, path)) {
        // Not every system's replacement takes the old file's attributes over (Wine's does not).
        const uint32_t kept = attributes & kKeptAttributes;
        const uint32_t now = GetAttributes(path);
        if (attributes != kInvalidAttributes && now != kInvalidAttributes && (now & kKeptAttributes) != kept) {
            const DWORD value = (now & ~kKeptAttributes) | kept;
            CallWithSecondAttempt(path, [value](const wchar_t* p) {
                return SetFileAttributesW(p, value != 0 ? value : FILE_ATTRIBUTE_NORMAL);
            });
        }
        return true;
    }
    // A refused replacement leaves both files as they were, except where the old file is gone
    // already (or was never there): then the new one is renamed into its place.
    bool saved = PathExists(path) ? RewriteInPlace(path, entries) : MoveInto(temp, path);
    // The save's own scratch file; the next save writes over one that stays.
    static_cast<void>(DeleteFileEntry(temp));
    return saved;
}
