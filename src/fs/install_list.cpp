#include "fs/install_list.h"

#include "fs/file_ops.h"
#include "fs/path.h"
#include "fs/text_file.h"
#include "util/text_buffer.h"

const wchar_t kInstallListName[] = L"Uninstall.lst";

namespace {

bool ReadWhole(DiskFile& file, std::string& bytes)
{
    const int64_t length = file.FileLength();
    if (length < 0) return false;
    bytes.resize(static_cast<size_t>(length));
    size_t done = 0;
    while (done < bytes.size()) {
        const int64_t read = file.Read(&bytes[done], bytes.size() - done);
        if (read <= 0) break;
        done += static_cast<size_t>(read);
    }
    bytes.resize(done);
    return true;
}

}  // namespace

InstallListText OpenInstallList(DiskFile& list, const std::wstring& path)
{
    InstallListText text;
    if (!list.Open(path, DiskFile::kOpenShareWrite)) {
        text.state = PathExists(path) ? InstallListState::Unopened : InstallListState::Missing;
        return text;
    }
    std::string bytes;
    if (!ReadWhole(list, bytes)) {
        text.state = InstallListState::Unopened;
        return text;
    }
    text.state = InstallListState::Read;
    text.entries = ParseInstallList(bytes);
    text.holdsText = ListHoldsText(bytes);
    return text;
}

std::vector<std::wstring> ParseInstallList(const std::string& bytes)
{
    const std::wstring text = DecodeText(bytes);
    std::vector<std::wstring> entries;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos) end = text.size();
        // A line is one entry whatever its length: a piece of a long line could name another path.
        // So could the part before a zero, which ends the text for every later call.
        std::wstring entry = text.substr(begin, end - begin);
        if (entry.find(L'\0') == std::wstring::npos) {
            TrimLineEnd(entry);
            if (!entry.empty()) entries.push_back(entry);
        }
        begin = end + 1;
    }
    return entries;
}

bool ListHoldsText(const std::string& bytes)
{
    return DecodeText(bytes).find_first_not_of(L" \t\r\n") != std::wstring::npos;
}

bool IsEntryInsideFolder(const std::wstring& entry)
{
    if (entry.empty() || IsSeparator(entry[0])) return false;
    size_t begin = 0;
    while (begin <= entry.size()) {
        size_t end = begin;
        bool dotsAndSpacesOnly = true;
        while (end < entry.size() && !IsSeparator(entry[end])) {
            wchar_t c = entry[end];
            // A colon makes a drive-relative path or names a stream of another entry.
            if (c == L':' || c == 0) return false;
            if (c != L'.' && c != L' ') dotsAndSpacesOnly = false;
            ++end;
        }
        // Path parsing turns such a component into "." or "..", and ".." leaves the folder.
        if (end > begin && dotsAndSpacesOnly) return false;
        begin = end + 1;
    }
    return true;
}

std::vector<std::wstring> FoldersPassedThrough(const std::wstring& entry)
{
    std::vector<std::wstring> folders;
    size_t end = entry.size();
    while (end > 0 && IsSeparator(entry[end - 1])) --end;  // a folder entry may end in a separator
    for (size_t i = 0; i < end; ++i) {
        if (IsSeparator(entry[i]) && i > 0 && !IsSeparator(entry[i - 1])) folders.push_back(entry.substr(0, i));
    }
    return folders;
}
