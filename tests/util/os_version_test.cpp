// The operating-system tests seen from probes started under chosen Windows versions of the test
// prefix. Wine takes a program's version from HKCU\Software\Wine\AppDefaults\<exe>\Version, or,
// with no version named anywhere, from the numbers under HKLM's CurrentVersion key. An empty
// per-program override of "wbemprox" keeps the management service's library from loading, so
// creating its locator fails as on a system where the service is unavailable.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/process_runner.h"
#include "harness/windows_version.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kProbeName[] = L"os_probe.exe";

struct ProbeReport {
    bool started = false;
    bool windows11 = false;
    bool windows11Again = false;
    bool queryWithoutCom = false;
    unsigned versionWord = 0;
};

std::wstring ProbePath()
{
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(sizeof(buffer) / sizeof(buffer[0])));
    std::wstring path = buffer;
    path.resize(path.find_last_of(L'\\') + 1);
    return path + kProbeName;
}

ProbeReport RunProbe()
{
    ProbeReport report;
    std::wstring commandLine = L"\"" + ProbePath() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!harness::StartProcess(nullptr, commandLine, FALSE, 0, nullptr, nullptr, startup, process)) {
        return report;
    }
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    if (WaitForSingleObject(processHandle.get(), 60000) != WAIT_OBJECT_0) return report;
    DWORD code = 0;
    if (!GetExitCodeProcess(processHandle.get(), &code)) return report;
    report.started = true;
    report.windows11 = (code & 1) != 0;
    report.windows11Again = (code & 2) != 0;
    report.queryWithoutCom = (code & 4) != 0;
    report.versionWord = (code >> 8) & 0xFFFF;
    return report;
}

// The probe's Windows version; everything the scenario changes is put back when it ends.
class VersionScenario : public harness::WindowsVersionScenario {
public:
    VersionScenario() : harness::WindowsVersionScenario(kProbeName) {}
};

}  // namespace

TEST(OsVersion, NamedVersionsGiveTheirVersionWordAndNoWindows11)
{
    struct Case {
        const wchar_t* version;
        unsigned word;
    } cases[] = {
        {L"winxp64", 0x502},
        {L"win7", 0x601},
        {L"win10", 0xA00},  // build 18362; the probe has no manifest, yet sees 10.0
    };
    for (const Case& c : cases) {
        VersionScenario scenario;
        scenario.NamedVersion(c.version);
        ProbeReport report = RunProbe();
        ASSERT_TRUE(report.started);
        EXPECT_FALSE(report.windows11) << c.version;
        EXPECT_EQ(c.word, report.versionWord) << c.version;
    }
}

TEST(OsVersion, Build22631WithFailingManagementQueryIsWindows11)
{
    VersionScenario scenario;
    scenario.Version10Build(L"22631");
    scenario.ManagementServiceUnavailable();
    ProbeReport report = RunProbe();
    ASSERT_TRUE(report.started);
    EXPECT_TRUE(report.windows11);
    EXPECT_EQ(0xA00u, report.versionWord);
}

// Wine's management service names every version-10 system "Windows 10".
TEST(OsVersion, Build22631NamedWindows10IsNotWindows11AndTheAnswerIsCached)
{
    VersionScenario scenario;
    scenario.Version10Build(L"22631");
    ProbeReport report = RunProbe();
    ASSERT_TRUE(report.started);
    EXPECT_FALSE(report.windows11);
    // Without COM a new query fails, which would make the build count as Windows 11; the second
    // call still says no because it never asks again.
    EXPECT_FALSE(report.queryWithoutCom);
    EXPECT_FALSE(report.windows11Again);
}
