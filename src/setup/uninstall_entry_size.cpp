#include "setup/uninstall_entry_size.h"

#include <set>
#include <vector>

#include "fs/disk_file.h"
#include "fs/folder_scan.h"
#include "fs/path.h"
#include "uninstall/install_list.h"
#include "util/text_compare.h"

namespace {

const wchar_t kListName[] = L"Uninstall.lst";

struct NoCaseLess {
    bool operator()(const std::wstring& left, const std::wstring& right) const
    {
        return CompareTextNoCase(left.c_str(), right.c_str()) < 0;
    }
};

std::vector<std::wstring> ListedEntries(const std::wstring& listPath)
{
    DiskFile list;
    if (!list.Open(listPath, DiskFile::kOpenShareWrite)) return {};
    const int64_t length = list.FileLength();
    if (length <= 0) return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const int64_t read = list.Read(&bytes[done], bytes.size() - done);
        if (read <= 0) break;
        done += static_cast<size_t>(read);
    }
    bytes.resize(done);
    return ParseInstallList(bytes);
}

// A link's target may lie anywhere (and be counted by its own product): only plain files count.
uint64_t PlainFileSize(const std::wstring& path)
{
    FoundEntry found;
    if (!FindSingle(path, found) || found.isFolder || found.isReparsePoint) return 0;
    return found.size;
}

}  // namespace

uint32_t InstalledFilesKib(const std::wstring& executablePath)
{
    std::wstring folder = executablePath;
    FolderOf(folder);
    EnsureTrailingBackslash(folder);

    std::set<std::wstring, NoCaseLess> files;
    files.insert(executablePath);
    files.insert(folder + kListName);
    for (const std::wstring& entry : ListedEntries(folder + kListName)) {
        // Only what the uninstaller would remove: nothing outside the folder.
        if (IsEntryInsideFolder(entry)) files.insert(folder + entry);
    }

    uint64_t bytes = 0;
    for (const std::wstring& file : files) bytes += PlainFileSize(file);
    const uint64_t kib = (bytes + 1023) / 1024;
    return kib > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(kib);
}
