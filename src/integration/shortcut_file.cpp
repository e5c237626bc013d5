#include "integration/shortcut_file.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <vector>

#include "fs/disk_file.h"
#include "fs/file_ops.h"
#include "fs/folder_scan.h"
#include "fs/path.h"
#include "fs/second_attempt.h"
#include "util/com_ptr.h"
#include "util/encoding.h"
#include "util/text_compare.h"
#include "util/unique_resource.h"

namespace {

struct ItemListTraits {
    using Type = PIDLIST_ABSOLUTE;
    static Type Invalid() noexcept { return nullptr; }
    static bool Close(Type items) noexcept
    {
        CoTaskMemFree(items);
        return true;
    }
};
using UniqueItemList = UniqueResource<ItemListTraits>;

bool SamePath(const std::wstring& left, const std::wstring& right)
{
    return CompareTextNoCase(left.c_str(), right.c_str()) == 0;
}

// The file-system path the link's item list names; false when it names none.
bool ItemListPath(const std::wstring& shortcutFile, std::wstring& path)
{
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        FAILED(link.As(IID_IPersistFile, file)) || FAILED(file->Load(shortcutFile.c_str(), STGM_READ))) {
        return false;
    }
    UniqueItemList items;
    PIDLIST_ABSOLUTE list = nullptr;
    if (link->GetIDList(&list) != S_OK) return false;
    items.reset(list);
    if (!items) return false;
    wchar_t found[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(items.get(), found) || found[0] == L'\0') return false;
    path = found;
    return true;
}

// The path as the ANSI code page writes it, characters it cannot hold replaced by their best fit.
bool BestFitForm(const std::wstring& path, std::wstring& form)
{
    std::string narrow;
    return WideToAnsi(path, narrow) && AnsiToWide(narrow, form);
}

// One step of the file system: the target is either the old file or the new one.
bool ReplaceWithFile(const std::wstring& from, const std::wstring& to)
{
    if (!IsCallablePath(to)) return false;
    // The target takes the same form as the source in each attempt.
    return CallWithSecondAttempt(
        from,
        [&to](const std::wstring& source) {
            std::wstring target = to;
            if (source.compare(0, 4, L"\\\\?\\") == 0 && to.compare(0, 4, L"\\\\?\\") != 0 &&
                !ToExtendedLengthPath(to, target)) {
                return false;
            }
            return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        },
        [](bool ok) { return !ok; });
}

// The link's bytes are made in memory and written with one file call. The link object's own file
// save would also hand every saved shortcut to the shell's helpers (a new process each, which
// the setup waits to start), and writes the file in many small pieces.
bool SaveThroughStream(const ComPtr<IShellLinkW>& link, const std::wstring& shortcutFile)
{
    ComPtr<IPersistStream> persist;
    ComPtr<IStream> memory;
    if (FAILED(link.As(IID_IPersistStream, persist)) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.put())) ||
        FAILED(persist->Save(memory.get(), TRUE))) {
        return false;
    }
    STATSTG stat = {};
    HGLOBAL global = nullptr;
    if (FAILED(memory->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(memory.get(), &global)))
        return false;
    const void* bytes = GlobalLock(global);
    if (bytes == nullptr) return false;
    // A file left half-written is deleted by the file object. The bytes are on the disk before the
    // move, so that a power loss after it cannot leave an empty shortcut in the old one's place.
    const std::wstring pending = PendingShortcutPath(shortcutFile);
    DiskFile file;
    bool saved = file.Create(pending, DiskFile::kCreateWriteOnly) &&
                 file.Write(bytes, static_cast<size_t>(stat.cbSize.QuadPart)) && file.Flush() && file.Close();
    GlobalUnlock(global);
    if (saved) saved = ReplaceWithFile(pending, shortcutFile);
    // A pending file that stays is taken up, or deleted, by the next write of this shortcut.
    if (!saved && PathExists(pending)) static_cast<void>(DeleteFileEntry(pending));
    return saved;
}

}  // namespace

bool WriteShortcutFile(const std::wstring& target, const std::wstring& shortcutFile, const std::wstring& workingFolder,
                       const std::wstring& description, const std::wstring& iconPath, const std::wstring& arguments)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(IID_IPersistFile, file))) return false;

    // Fails for a new file; an existing one keeps what is not set below.
    file->Load(shortcutFile.c_str(), STGM_READWRITE);
    link->SetPath(target.c_str());
    if (!description.empty()) link->SetDescription(description.c_str());
    link->SetIconLocation(iconPath.c_str(), 0);
    if (!arguments.empty()) link->SetArguments(arguments.c_str());
    if (!workingFolder.empty()) link->SetWorkingDirectory(workingFolder.c_str());
    return SaveThroughStream(link, shortcutFile);
}

std::wstring PendingShortcutPath(const std::wstring& shortcutFile) { return shortcutFile + L".tmp"; }

ShortcutState InspectShortcut(const std::wstring& shortcutFile, std::wstring& target)
{
    target.clear();
    FoundEntry entry;
    if (!FindSingle(shortcutFile, entry)) return ShortcutState::Missing;
    if (entry.isFolder || entry.isReparsePoint) return ShortcutState::Other;
    if (entry.size == 0) return ShortcutState::Broken;
    // A file that cannot be read now (held by another program) may well be a good shortcut.
    DiskFile readable;
    if (!readable.Open(shortcutFile, 0)) return ShortcutState::Other;
    readable.Close();
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    // Without a link object nothing can be told about the file: it is left as it is.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        FAILED(link.As(IID_IPersistFile, file))) {
        return ShortcutState::Other;
    }
    if (FAILED(file->Load(shortcutFile.c_str(), STGM_READ))) return ShortcutState::Broken;
    std::vector<wchar_t> path(kLongestPath + 1, L'\0');
    if (link->GetPath(path.data(), static_cast<int>(path.size()), nullptr, 0) == S_OK) target.assign(path.data());
    return ShortcutState::Link;
}

bool ShortcutLeadsTo(const std::wstring& shortcutFile, const std::wstring& storedTarget, const std::wstring& path)
{
    if (storedTarget.empty() || path.empty()) return false;
    if (SamePath(storedTarget, path)) return true;
    std::wstring bestFit;
    // Only a path that the code page changes can have been read back changed.
    if (!BestFitForm(path, bestFit) || SamePath(bestFit, path) || !SamePath(storedTarget, bestFit)) return false;
    std::wstring listed;
    if (ItemListPath(shortcutFile, listed)) {
        if (SamePath(listed, path)) return true;
        // The list names another file: the link is not to path, whatever the stored target says.
        if (!SamePath(listed, bestFit)) return false;
    }
    return !PathExists(storedTarget);
}
