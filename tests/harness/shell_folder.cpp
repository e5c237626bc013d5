/*
 * Looks up a known shell folder by CSIDL and reads the target path of a shortcut file. ShellFolder
 * returns an empty string on failure and ShortcutTarget returns "?".
 */
#include "harness/shell_folder.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include "util/com_ptr.h"

namespace harness {

std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return path;
}

std::wstring ShortcutTarget(const std::wstring& path)
{
    ComPtr<IShellLinkW> link;
    // Fails, and so gives "?", when COM is not initialised on the calling thread.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return L"?";
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || FAILED(file->Load(path.c_str(), STGM_READ)))
        return L"?";
    wchar_t target[MAX_PATH] = {};
    // Its result is not checked, so a shortcut without a file path gives an empty string.
    link->GetPath(target, MAX_PATH, nullptr, 0);
    return target;
}

}  // namespace harness
