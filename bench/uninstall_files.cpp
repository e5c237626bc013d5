// Removal of an installed product's files: the real "Uninstall.exe -s" next to an uninstaller built
// with NSIS that deletes the same files one by one, and next to a floor program that deletes them
// with one call each in the best order (files, then folders deepest first). Every figure is the
// time from the start of the remover's process to its end, each on a fresh copy of the same tree; the fastest of a
// few rounds counts.
//
// Three sizes: 2,000 files in 50 folders, 20,000 files in 500 folders up to 5 deep, and 100,000
// files in 2,500 folders, so that the cost per file can be seen to stay as the count grows. The list
// is written folders first, as installers write it. Per size: the milliseconds, the ratio to the
// floor, and the microseconds per file of ours and of the floor.
//
//   bench_uninstall_files                       measures; prints uninstall_ms, uninstall_nsis_ms, ...
//   bench_uninstall_files --write-nsis          writes nsis_<files>.nsi beside itself (for makensis)
//   bench_uninstall_files --floor <folder> <n>  the floor program itself
//   bench_uninstall_files 2000 20000            measures only these sizes (2000, 20000, 100000)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "support/bench_timing.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kBenchRoot[] = L"C:\\korvid-bench";

struct Layout {
    std::vector<std::wstring> folders;  // parents before their children
    std::vector<std::wstring> files;
};

// Folders: ten at the top, each later one below an earlier one, three children to a parent, so that
// 500 folders reach five levels. Files are spread evenly over the folders.
Layout MakeLayout(size_t fileCount, size_t folderCount)
{
    Layout layout;
    for (size_t i = 0; i < folderCount; ++i) {
        std::wstring name = L"dir" + std::to_wstring(i);
        layout.folders.push_back(i < 10 ? name : layout.folders[(i - 10) / 3] + L"\\" + name);
    }
    for (size_t i = 0; i < fileCount; ++i)
        layout.files.push_back(layout.folders[i % folderCount] + L"\\file" + std::to_wstring(i) + L".dat");
    return layout;
}

size_t FolderCountFor(size_t fileCount) { return fileCount / 40; }

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Removes whatever a run left, deepest entries first.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (search) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search.get(), &data));
    }
    search.reset();
    RemoveDirectoryW(folder.c_str());
}

std::wstring InstallFolder() { return std::wstring(kBenchRoot) + L"\\Korvid"; }

// A fresh install folder with the tree and its list.
void BuildInstall(const Layout& layout)
{
    CreateDirectoryW(kBenchRoot, nullptr);
    const std::wstring folder = InstallFolder();
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::string list;
    for (const std::wstring& sub : layout.folders) {
        CreateDirectoryW((folder + L"\\" + sub).c_str(), nullptr);
        list += Narrow(sub) + "\r\n";
    }
    for (const std::wstring& file : layout.files) {
        WriteBytes(folder + L"\\" + file, "installed file");
        list += Narrow(file) + "\r\n";
    }
    WriteBytes(folder + L"\\Uninstall.lst", list);
}

// The environment with the temporary folder moved to the bench root.
std::vector<wchar_t> BenchEnvironment()
{
    std::vector<wchar_t> block;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* p = strings; *p; p += wcslen(p) + 1) {
            if (_wcsnicmp(p, L"COMSPEC=", 8) == 0 || _wcsnicmp(p, L"TMP=", 4) == 0 || _wcsnicmp(p, L"TEMP=", 5) == 0)
                continue;
            block.insert(block.end(), p, p + wcslen(p) + 1);
        }
        FreeEnvironmentStringsW(strings);
    }
    for (std::wstring entry : {std::wstring(L"TMP=") + kBenchRoot, std::wstring(L"TEMP=") + kBenchRoot}) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    block.push_back(0);
    return block;
}

// The uninstall's script deletes the tool and the folder after the run: the next round waits for
// it, so that it deletes nothing of that round.
void WaitForUninstallScripts()
{
    wchar_t windows[MAX_PATH + 1] = {};
    if (!GetSystemWindowsDirectoryW(windows, MAX_PATH + 1)) return;
    const std::wstring pattern = std::wstring(windows) + L"\\Temp\\Kbx$Uninstall*";
    for (int i = 0; i < 600; ++i) {
        WIN32_FIND_DATAW data;
        UniqueFindHandle search(FindFirstFileW(pattern.c_str(), &data));
        if (!search) return;
        Sleep(100);
    }
}

// Milliseconds from the start of the process to its end; negative when it could not be started.
double RunProgram(const std::wstring& exe, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    std::vector<wchar_t> environment = BenchEnvironment();
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    double start = Now();
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), kBenchRoot, &startup, &info))
        return -1;
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    return (Now() - start) * 1000.0;
}

bool AllGone(const Layout& layout)
{
    const std::wstring folder = InstallFolder();
    for (const std::wstring& sub : layout.folders) {
        if (GetFileAttributesW((folder + L"\\" + sub).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    }
    return true;
}

void WriteNsisScript(size_t fileCount)
{
    Layout layout = MakeLayout(fileCount, FolderCountFor(fileCount));
    std::string script =
        "Unicode true\nTarget amd64-unicode\nSilentInstall silent\nRequestExecutionLevel user\n"
        "SetCompressor zlib\nOutFile \"nsis_" + std::to_string(fileCount) + ".exe\"\n"
        "InstallDir \"" + Narrow(InstallFolder()) + "\"\nSection\n";
    // The classic uninstaller: every file by name, then every folder, deepest first.
    for (const std::wstring& file : layout.files) script += "  Delete \"$INSTDIR\\" + Narrow(file) + "\"\n";
    for (size_t i = layout.folders.size(); i-- > 0;) script += "  RMDir \"$INSTDIR\\" + Narrow(layout.folders[i]) + "\"\n";
    script += "  Delete \"$INSTDIR\\Uninstall.lst\"\nSectionEnd\n";
    WriteBytes(OwnFolder() + L"\\nsis_" + std::to_wstring(fileCount) + L".nsi", script);
}

int RunFloor(const std::wstring& folder, size_t fileCount)
{
    Layout layout = MakeLayout(fileCount, FolderCountFor(fileCount));
    for (const std::wstring& file : layout.files) DeleteFileW((folder + L"\\" + file).c_str());
    for (size_t i = layout.folders.size(); i-- > 0;) RemoveDirectoryW((folder + L"\\" + layout.folders[i]).c_str());
    DeleteFileW((folder + L"\\Uninstall.lst").c_str());
    return 0;
}

struct Figures {
    double ours = -1;
    double nsis = -1;
    double floor = -1;
};

Figures Measure(size_t fileCount, int rounds)
{
    Layout layout = MakeLayout(fileCount, FolderCountFor(fileCount));
    const std::wstring tool = OwnFolder() + L"\\..\\Uninstall.exe";
    const std::wstring nsis = OwnFolder() + L"\\nsis_" + std::to_wstring(fileCount) + L".exe";
    const bool haveNsis = GetFileAttributesW(nsis.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::vector<double> ours, byNsis, floor;
    for (int round = 0; round < rounds; ++round) {
        BuildInstall(layout);
        CopyFileW(tool.c_str(), (InstallFolder() + L"\\Uninstall.exe").c_str(), FALSE);
        ours.push_back(RunProgram(InstallFolder() + L"\\Uninstall.exe", L"-s"));
        WaitForUninstallScripts();
        if (!AllGone(layout)) std::fprintf(stderr, "uninstall_files: Uninstall.exe left files\n");

        // The classic uninstaller is slower by far; two rounds show it.
        if (haveNsis && round < 2) {
            BuildInstall(layout);
            byNsis.push_back(RunProgram(nsis, L"/S /D=" + InstallFolder()));
            if (!AllGone(layout)) std::fprintf(stderr, "uninstall_files: the NSIS uninstaller left files\n");
        }

        BuildInstall(layout);
        floor.push_back(RunProgram(OwnFolder() + L"\\bench_uninstall_files.exe",
                                   L"--floor " + InstallFolder() + L" " + std::to_wstring(fileCount)));
        if (!AllGone(layout)) std::fprintf(stderr, "uninstall_files: the floor program left files\n");
    }
    RemoveTree(InstallFolder());
    // The fastest round of each: other work on the machine only ever adds time.
    Figures figures;
    figures.ours = *std::min_element(ours.begin(), ours.end());
    if (haveNsis) figures.nsis = *std::min_element(byNsis.begin(), byNsis.end());
    figures.floor = *std::min_element(floor.begin(), floor.end());
    return figures;
}

void Print(const char* prefix, const Figures& figures, size_t fileCount)
{
    std::printf("%s_ms: %.0f\n", prefix, figures.ours);
    if (figures.nsis > 0) std::printf("%s_nsis_ms: %.0f\n", prefix, figures.nsis);
    std::printf("%s_floor_ms: %.0f\n", prefix, figures.floor);
    if (figures.nsis > 0) std::printf("%s_vs_nsis: %.2f\n", prefix, figures.ours / figures.nsis);
    std::printf("%s_vs_floor: %.2f\n", prefix, figures.ours / figures.floor);
    std::printf("%s_us_per_file: %.1f\n", prefix, figures.ours * 1000.0 / static_cast<double>(fileCount));
    std::printf("%s_floor_us_per_file: %.1f\n", prefix, figures.floor * 1000.0 / static_cast<double>(fileCount));
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && std::wcscmp(argv[1], L"--write-nsis") == 0) {
        WriteNsisScript(20000);
        WriteNsisScript(2000);
        return 0;
    }
    if (argc >= 4 && std::wcscmp(argv[1], L"--floor") == 0) return RunFloor(argv[2], std::wcstoul(argv[3], nullptr, 10));

    // Without arguments every size is measured.
    auto wanted = [argc, argv](size_t files) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i) {
            if (std::wcstoul(argv[i], nullptr, 10) == files) return true;
        }
        return false;
    };
    if (wanted(2000)) Print("uninstall_2k", Measure(2000, 5), 2000);
    if (wanted(20000)) Print("uninstall", Measure(20000, 3), 20000);
    std::fflush(stdout);
    // The largest tree takes minutes to build under Wine: two rounds.
    if (wanted(100000)) Print("uninstall_100k", Measure(100000, 2), 100000);
    std::fflush(stdout);
    return 0;
}
