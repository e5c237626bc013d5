/*
 * Puts the staged product into an install folder and optionally turns it into a portable
 * installation. InstallSampleProduct checks that the source holds Uninstall.lst, then CopyTree
 * copies it recursively after MakeFolders creates the destination's parents. MakePortable writes
 * Korvid.ini and appends its name to the copied Uninstall.lst, so it must run after the copy.
 * CountProductEntries walks the result for a report.
 */
#include "harness/sample_product.h"

#include <windows.h>

#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "util/unique_resource.h"

namespace harness {

namespace {

void MakeFolders(const std::wstring& folder)
{
    // The search starts at index 3 to skip the drive root. For "C:\A\B" it creates "C:\A" here and
    // then "C:\A\B" below, and folders that already exist just make the call fail harmlessly.
    for (size_t slash = folder.find(L'\\', 3); slash != std::wstring::npos; slash = folder.find(L'\\', slash + 1))
        CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
}

bool CopyTree(const std::wstring& from, const std::wstring& to)
{
    MakeFolders(to);
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((from + L"\\*").c_str(), &found));
    if (!find) return false;
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
        else
            ok = CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE) && ok;
    } while (FindNextFileW(find.get(), &found));
    return ok;
}

size_t CountTree(const std::wstring& folder, size_t* folders)
{
    size_t files = 0;
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) return 0;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (folders) ++*folders;
            files += CountTree(folder + L"\\" + name, folders);
        } else {
            ++files;
        }
    } while (FindNextFileW(find.get(), &found));
    return files;
}

}  // namespace

std::wstring SampleProductSource() { return PathFromEnvironment(L"KORVID_SAMPLE_PRODUCT"); }

bool InstallSampleProduct(const std::wstring& source, const std::wstring& folder)
{
    // A source without Uninstall.lst, or an empty source, is refused before anything is copied.
    if (source.empty() || GetFileAttributesW((source + L"\\Uninstall.lst").c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    return CopyTree(source, folder);
}

bool MakePortable(const std::wstring& folder, bool integration)
{
    const std::string ini = std::string("Global\\Integration=") + (integration ? "1" : "0") + "\r\n";
    if (!WriteFileBytes(folder + L"\\Korvid.ini", ini)) return false;
    // FILE_APPEND_DATA with OPEN_EXISTING adds to the end of the existing list and fails when the
    // list is missing.
    UniqueFileHandle list(CreateFileW((folder + L"\\Uninstall.lst").c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                                      0, nullptr));
    if (!list) return false;
    const char line[] = "Korvid.ini\r\n";
    DWORD written = 0;
    return WriteFile(list.get(), line, sizeof(line) - 1, &written, nullptr) && written == sizeof(line) - 1;
}

size_t CountProductEntries(const std::wstring& folder, size_t* folders)
{
    if (folders) *folders = 0;
    return CountTree(folder, folders);
}

}  // namespace harness
