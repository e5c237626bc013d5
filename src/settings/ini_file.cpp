#include "settings/ini_file.h"

#include <windows.h>

#include <algorithm>

#include "fs/disk_file.h"
#include "fs/file_ops.h"
#include "fs/path.h"
#include "fs/text_file.h"
#include "settings/ini_text.h"
#include "util/string_list.h"

const wchar_t kIniFileName[] = L"Korvid.ini";

namespace {

const wchar_t kByteOrderMark = 0xFEFF;
const uint32_t kIniCreateMode = DiskFile::kCreateShareRead | 1;

bool ReplaceFileWith(const std::wstring& source, const std::wstring& target)
{
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(source.c_str(), target.c_str(), flags)) return true;
    std::wstring longSource;
    std::wstring longTarget;
    return ToExtendedLengthPath(source, longSource) && ToExtendedLengthPath(target, longTarget) &&
           MoveFileExW(longSource.c_str(), longTarget.c_str(), flags);
}

bool WriteUnits(DiskFile& file, const std::wstring& text)
{
    return file.Write(text.data(), text.size() * sizeof(wchar_t));
}

// The lines go out through a buffer of moderate size, which is reused: setting up one large text
// in memory would cost more than writing it.
bool WriteIniText(DiskFile& file, const IniEntryList& entries)
{
    const size_t kBufferLength = 32768;
    std::wstring buffer;
    buffer.reserve(kBufferLength);
    buffer += kByteOrderMark;
    for (const IniEntry* entry : entries.SortedByName()) {
        size_t length = IniLineLength(*entry);
        if (buffer.size() + length > kBufferLength) {
            if (!WriteUnits(file, buffer)) return false;
            buffer.clear();
        }
        size_t end = buffer.size();
        buffer.resize(end + length);
        WriteIniLine(*entry, &buffer[end]);
    }
    return WriteUnits(file, buffer);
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
    StringList lines;
    if (!ReadTextLines(path, lines)) return false;
    entries.Reserve(lines.Count(), 0);
    // The entries' names and values stay where they are in the text of the lines.
    std::wstring_view text = entries.KeepText(lines.TakePacked());
    IniEntry entry;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = std::min(text.find(L'\0', begin), text.size());
        if (ParseIniLine(text.substr(begin, end - begin), entry)) entries.AppendKept(entry);
        begin = end + 1;
    }
    return true;
}

std::wstring IniTempPath(const std::wstring& path) { return path + L".tmp"; }

bool SaveIniEntries(const std::wstring& path, const IniEntryList& entries)
{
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
            DeleteFileEntry(temp);
            return false;
        }
    }
    if (!ReplaceFileWith(temp, path)) {
        DeleteFileEntry(temp);
        return false;
    }
    return true;
}
