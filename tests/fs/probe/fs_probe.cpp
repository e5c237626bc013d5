// A small program that the tests start in a process of their own, from a deep folder or with piped
// input, and that writes what it saw to a file: "fs_probe <query> <output file>". The output is
// UTF-16 text; the exit code is 0 when the query worked.

#include <string>

#include "fs/disk_file.h"
#include "fs/path.h"
#include "fs/text_file.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 2;
    const std::wstring query = argv[1];
    std::wstring result;
    if (query == L"exe-path") {
        result = ExecutablePath();
    } else if (query == L"sibling") {
        result = ExecutableSiblingPath(L"uninstall.lng");
    } else if (query == L"stdin-lines") {
        StringList lines;
        if (!ReadTextLines(L"", lines)) return 3;
        const wchar_t* line = nullptr;
        while (lines.Next(line)) result += std::wstring(line) + L"\n";
    } else {
        return 2;
    }
    DiskFile out;
    if (!out.Create(argv[2], DiskFile::kCreateWriteOnly)) return 4;
    if (!out.Write(result.data(), result.size() * sizeof(wchar_t))) return 5;
    return out.Close() ? 0 : 6;
}
