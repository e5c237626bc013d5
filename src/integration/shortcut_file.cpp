#include "integration/shortcut_file.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include <vector>

#include "fs/disk_file.h"
#include "fs/path.h"
#include "util/com_ptr.h"

namespace {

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
    // A file left half-written is deleted by the file object: no shortcut is better than a broken one.
    DiskFile file;
    const bool saved = file.Create(shortcutFile, DiskFile::kCreateWriteOnly) &&
                       file.Write(bytes, static_cast<size_t>(stat.cbSize.QuadPart)) && file.Close();
    GlobalUnlock(global);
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

bool ReadShortcutTarget(const std::wstring& shortcutFile, std::wstring& target)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(IID_IPersistFile, file)) || FAILED(file->Load(shortcutFile.c_str(), STGM_READ))) return false;
    std::vector<wchar_t> path(kLongestPath + 1, L'\0');
    // S_FALSE: a shortcut to something that is not a file (a printer, a control panel item).
    if (link->GetPath(path.data(), static_cast<int>(path.size()), nullptr, 0) != S_OK || path[0] == L'\0') return false;
    target.assign(path.data());
    return true;
}
