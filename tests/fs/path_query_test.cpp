#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "fs/path.h"
#include "harness/process_runner.h"
#include "scratch.h"

namespace {

std::wstring ModulePath()
{
    std::vector<wchar_t> buffer(70000);
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::wstring(buffer.data(), length);
}

std::wstring ProbeProgram()
{
    std::wstring path = ModulePath();
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"fs_probe.exe";
}

std::wstring ReadWideFile(const std::wstring& path)
{
    std::string bytes = ReadFileRaw(path);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

class PathQueryTest : public ScratchTest {
protected:
    // Runs the probe program at its path with the query; its exit code, and its output in output.
    DWORD RunProbe(const std::wstring& program, const std::wstring& query, std::wstring& output,
                   const std::string& input = std::string())
    {
        const std::wstring outFile = At(L"probe-output.txt");
        DeleteFileW(outFile.c_str());
        std::wstring commandLine = L"\"" + program + L"\" " + query + L" \"" + outFile + L"\"";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 1000;
        UniqueHandle pipeRead(readEnd), pipeWrite(writeEnd);
        SetHandleInformation(pipeWrite.get(), HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = pipeRead.get();
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        if (!harness::StartProcess(program.c_str(), commandLine, TRUE, 0, nullptr, nullptr, startup, process)) {
            return 1000 + GetLastError();
        }
        UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
        pipeRead.reset();
        size_t sent = 0;
        while (sent < input.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(input.size() - sent, 3000)), written = 0;
            if (!WriteFile(pipeWrite.get(), input.data() + sent, chunk, &written, nullptr)) break;
            sent += written;
        }
        pipeWrite.reset();  // the end of the input
        WaitForSingleObject(processHandle.get(), 30000);
        DWORD exitCode = 999;
        GetExitCodeProcess(processHandle.get(), &exitCode);
        output = ReadWideFile(outFile);
        return exitCode;
    }

    // A copy of the probe program whose full path is exactly this long.
    std::wstring DeepProbe(size_t length)
    {
        std::wstring folder = root_;
        while (folder.size() + 80 < length) {
            folder += L"\\" + std::wstring(50, L'd');
            MakeFolderRaw(folder);
        }
        std::wstring name = L"fs_probe" + std::wstring(length - folder.size() - 13, L'p') + L".exe";
        std::wstring program = folder + L"\\" + name;
        EXPECT_TRUE(CopyFileW(Extended(ProbeProgram()).c_str(), Extended(program).c_str(), FALSE));
        return program;
    }
};

TEST_F(PathQueryTest, ExecutablePathOfThisProgram)
{
    EXPECT_EQ(ExecutablePath(), ModulePath());
    std::wstring sibling = ModulePath();
    sibling = sibling.substr(0, sibling.find_last_of(L'\\') + 1) + L"uninstall.lng";
    EXPECT_EQ(ExecutableSiblingPath(L"uninstall.lng"), sibling);
}

// The first buffer for the module path holds 256 units; a longer path needs the larger buffer.
// Neither Windows nor Wine starts a program whose path has 260 characters or more (Wine fails with
// ERROR_FILE_NOT_FOUND, and with ERROR_INVALID_NAME for the extended-length form), so 259 is the
// longest path a program of ours can run from.
TEST_F(PathQueryTest, ExecutablePathFromDeepFolders)
{
    for (size_t length : {size_t{255}, size_t{256}, size_t{259}}) {
        std::wstring program = DeepProbe(length);
        ASSERT_EQ(program.size(), length);
        std::wstring output;
        ASSERT_EQ(RunProbe(program, L"exe-path", output), 0u) << length;
        EXPECT_TRUE(output == program) << output.size() << " " << length;
        ASSERT_EQ(RunProbe(program, L"sibling", output), 0u);
        EXPECT_TRUE(output == program.substr(0, program.find_last_of(L'\\') + 1) + L"uninstall.lng") << length;
        RemoveTreeRaw(At(std::wstring(50, L'd')));
    }
}

TEST_F(PathQueryTest, StandardInputLines)
{
    std::wstring output;
    ASSERT_EQ(RunProbe(ProbeProgram(), L"stdin-lines", output, "first \r\n\r\n  second\nthird\t\r\n"), 0u);
    EXPECT_EQ(output, L"first\n  second\nthird\n");
    // More than one pipe transfer and more than one read.
    std::string big;
    std::wstring expected;
    for (int i = 0; i < 5000; ++i) {
        big += "line " + std::to_string(i) + "\r\n";
        expected += L"line " + std::to_wstring(i) + L"\n";
    }
    ASSERT_EQ(RunProbe(ProbeProgram(), L"stdin-lines", output, big), 0u);
    EXPECT_TRUE(output == expected) << output.size();
    ASSERT_EQ(RunProbe(ProbeProgram(), L"stdin-lines", output, ""), 0u);
    EXPECT_EQ(output, L"");
}

TEST_F(PathQueryTest, CurrentFolder)
{
    std::wstring folder;
    ASSERT_TRUE(CurrentFolder(folder));
    EXPECT_EQ(folder, root_);
    ASSERT_TRUE(SetCurrentFolder(L"C:\\"));
    ASSERT_TRUE(CurrentFolder(folder));
    EXPECT_EQ(folder, L"C:\\");
    EXPECT_FALSE(SetCurrentFolder(At(L"missing")));
    ASSERT_TRUE(CurrentFolder(folder));
    EXPECT_EQ(folder, L"C:\\");
    // No current folder beyond 260 characters here: Wine accepts one, but the process can then no
    // longer load system libraries.
}

class DataFolderTest : public PathQueryTest {
protected:
    void SetUp() override
    {
        PathQueryTest::SetUp();
        wchar_t appData[MAX_PATH] = {};
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
        roaming_ = std::wstring(appData) + L"\\Korvid";
        ASSERT_FALSE(RawExists(roaming_)) << "the prefix has a product folder already";
        exeFolder_ = ModulePath();
        exeFolder_.resize(exeFolder_.find_last_of(L'\\'));
    }

    void TearDown() override
    {
        RemoveDirectoryW(roaming_.c_str());
        PathQueryTest::TearDown();
    }

    std::wstring roaming_;
    std::wstring exeFolder_;
};

TEST_F(DataFolderTest, ExecutableFolderWhenNothingElse)
{
    std::wstring out = L"x";
    EXPECT_FALSE(RoamingDataFolder(out));
    EXPECT_EQ(out, roaming_);  // the candidate, even though it does not exist
    EXPECT_EQ(DataFolder(L""), exeFolder_);
    EXPECT_EQ(DataFolder(At(L"missing")), exeFolder_);
}

TEST_F(DataFolderTest, SettingNamesExistingFolder)
{
    EXPECT_EQ(DataFolder(root_), root_);
    ASSERT_TRUE(MakeFolderRaw(roaming_));
    EXPECT_EQ(DataFolder(root_), root_);  // the setting comes first
}

TEST_F(DataFolderTest, RoamingProductFolder)
{
    ASSERT_TRUE(MakeFolderRaw(roaming_));
    std::wstring out;
    EXPECT_TRUE(RoamingDataFolder(out));
    EXPECT_EQ(out, roaming_);
    EXPECT_EQ(DataFolder(L""), roaming_);
    EXPECT_EQ(DataFolder(At(L"missing")), roaming_);
}

}  // namespace
