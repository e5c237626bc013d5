#include "harness/folder_link.h"

#include <windows.h>

#include "fs/path.h"

namespace harness {

namespace {

// Wine's own export: the Linux path of a Windows path, in memory of the process heap.
bool UnixPathOf(const std::wstring& path, std::wstring& out)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName) return false;
    char* name = unixFileName(path.c_str());
    if (!name) return false;
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    out.assign(length > 0 ? length - 1 : 0, L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, name, -1, out.data(), length);
    HeapFree(GetProcessHeap(), 0, name);
    return length > 0;
}

// Wine runs a Linux program for a path that is not a Windows program, but hands back no process
// to wait for: the caller waits for the program's effect. What it leaves in the process record is
// not a handle of this process: closing it closed another (seen: the machine root's cached key, so
// that every later registry call of the test program failed with error 6). It is left alone.
void StartLinuxProgram(const std::wstring& name, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"Z:\\bin\\" + name + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
}

template <typename Done>
bool WaitForAttributes(const std::wstring& path, Done done)
{
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (done(GetFileAttributesW(path.c_str()))) return true;
        Sleep(25);
    }
    return false;
}

// The link's Linux path; its folder exists, the link itself need not.
bool UnixLinkPath(const std::wstring& link, std::wstring& out)
{
    std::wstring parent = link;
    FolderOf(parent);
    if (!UnixPathOf(parent, out)) return false;
    out += L"/" + NamePart(link);
    return true;
}

}  // namespace

bool MakeFolderLink(const std::wstring& link, const std::wstring& target)
{
    std::wstring unixLink;
    std::wstring unixTarget;
    if (!UnixLinkPath(link, unixLink) || !UnixPathOf(target, unixTarget)) return false;
    StartLinuxProgram(L"ln", L"-s \"" + unixTarget + L"\" \"" + unixLink + L"\"");
    return WaitForAttributes(link, [](DWORD attributes) {
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    });
}

bool MakeFileLink(const std::wstring& link, const std::wstring& target)
{
    std::wstring unixLink;
    std::wstring unixTarget;
    if (!UnixLinkPath(link, unixLink) || !UnixPathOf(target, unixTarget)) return false;
    StartLinuxProgram(L"ln", L"-s \"" + unixTarget + L"\" \"" + unixLink + L"\"");
    return WaitForAttributes(link, [](DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES; });
}

bool ReplaceWithFolderLink(const std::wstring& folder, const std::wstring& target)
{
    std::wstring unixFolder;
    std::wstring unixTarget;
    if (!UnixLinkPath(folder, unixFolder) || !UnixPathOf(target, unixTarget)) return false;
    // Linux's own calls: Wine would not remove a folder that the code under test holds open.
    StartLinuxProgram(L"sh", L"-c \"rm -rf '" + unixFolder + L"' && ln -s '" + unixTarget + L"' '" + unixFolder + L"'\"");
    return WaitForAttributes(folder, [](DWORD attributes) {
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    });
}

bool RemoveFolderLink(const std::wstring& link)
{
    std::wstring unixLink;
    if (!UnixLinkPath(link, unixLink)) return false;
    StartLinuxProgram(L"rm", L"\"" + unixLink + L"\"");
    return WaitForAttributes(link, [](DWORD attributes) { return attributes == INVALID_FILE_ATTRIBUTES; });
}

}  // namespace harness
