#include "setup/uninstall_entry_size.h"

#include <set>
#include <vector>

#include "fs/disk_file.h"
#include "fs/folder_scan.h"
#include "fs/install_list.h"
#include "fs/path.h"
#include "util/text_compare.h"

namespace {

struct NoCaseLess {
    bool operator()(const std::wstring& left, const std::wstring& right) const
    {
        return CompareTextNoCase(left.c_str(), right.c_str()) < 0;
    }
};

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
    const std::wstring listPath = folder + kInstallListName;
    files.insert(listPath);
    DiskFile list;
    for (const std::wstring& entry : OpenInstallList(list, listPath).entries) {
        // Only what the uninstaller would remove: nothing outside the folder.
        if (IsEntryInsideFolder(entry)) files.insert(folder + entry);
    }

    uint64_t bytes = 0;
    for (const std::wstring& file : files) bytes += PlainFileSize(file);
    const uint64_t kib = (bytes + 1023) / 1024;
    return kib > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(kib);
}
