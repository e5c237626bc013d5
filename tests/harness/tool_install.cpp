/*
 * Gives each end-to-end test its own install folder under C:\korvid-tests. ToolInstall starts from
 * FreshFolder, creates the install and temporary folders in it, and copies the built tool into the
 * install folder through InstallTool. BuiltToolPath finds that tool through PathFromEnvironment.
 */
#include "harness/tool_install.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "fs/path.h"
#include "harness/e2e_paths.h"

namespace harness {

const wchar_t kShortcutsOnly[] = L"-setup -initA000000000000000000D1M1P1S0";

namespace {

void RemoveTree(const std::wstring& folder)
{
    // An absent folder leaves nothing to delete.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    std::wstring list = folder;
    list.push_back(0);  // SHFileOperationW takes a double-terminated list
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    // No prompt, progress or error dialog is shown, and the result is ignored; a folder that could
    // not be removed is reused.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    SHFileOperationW(&operation);
}

}  // namespace

std::wstring BuiltToolPath() { return PathFromEnvironment(L"KORVID_TOOL"); }

std::wstring PathFromEnvironment(const wchar_t* variable)
{
    wchar_t value[4096] = {};
    DWORD length = GetEnvironmentVariableW(variable, value, 4096);
    // 0 means unset or empty, and a result of 4096 or more is the size the value needs, so it does
    // not fit the buffer.
    if (length == 0 || length >= 4096) return std::wstring();
    std::wstring path = value;
    // For example, "/tmp/tool.exe" becomes "Z:\tmp\tool.exe".
    if (!path.empty() && path[0] == L'/') {  // a Linux path: Wine maps the root to Z:
        for (wchar_t& c : path) {
            if (c == L'/') c = L'\\';
        }
        path = L"Z:" + path;
    }
    return path;
}

std::wstring FreshFolder(const std::wstring& name)
{
    // Fails harmlessly when the parent already exists.
    CreateDirectoryW(L"C:\\korvid-tests", nullptr);
    std::wstring folder = JoinPath(L"C:\\korvid-tests", name);
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring InstallTool(const std::wstring& folder, const std::wstring& fileName)
{
    std::wstring target = JoinPath(folder, fileName);
    if (!CopyFileW(BuiltToolPath().c_str(), target.c_str(), FALSE)) return std::wstring();
    return target;
}

ToolInstall::ToolInstall(const std::wstring& name, const std::wstring& folderName, const std::wstring& tempName)
{
    root = FreshFolder(name);
    folder = root + L"\\" + folderName;
    temp = root + L"\\" + tempName;
    // Only the install folder is created through ExtendedPath, which the header relies on to keep
    // its name exactly as given, including a trailing blank.
    CreateDirectoryW(ExtendedPath(folder).c_str(), nullptr);
    CreateDirectoryW(temp.c_str(), nullptr);
    tool = InstallTool(folder);
    // A failed copy fails the test without stopping it, and tool stays empty.
    EXPECT_FALSE(tool.empty()) << "cannot copy " << BuiltToolPath();
}

EnvironmentChanges ToolInstall::Environment() const
{
    return {{L"sfxcmd", std::nullopt}, {L"TMP", temp}, {L"TEMP", temp}};
}

}  // namespace harness
