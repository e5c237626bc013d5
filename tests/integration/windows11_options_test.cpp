// The options as a probe process sees them under Windows 10 and Windows 11 (each process asks for
// the version once, so the test process itself cannot switch). Wine takes the probe's version from
// its per-program defaults, or from the numbers under the machine's CurrentVersion key; an empty
// per-program override of "wbemprox" makes the management query fail, so that build 22631 counts
// as Windows 11.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "association_test_support.h"
#include "harness/process_runner.h"
#include "harness/windows_version.h"

using namespace assoc_test;

namespace {

const wchar_t kProbeName[] = L"options_probe.exe";
const wchar_t kSetupPath[] = L"Software\\Korvid\\Setup";

struct ProbeReport {
    bool started = false;
    bool windows11 = false;
    bool cascadedMenu = false;
    bool legacyBoxEnabled = false;
    bool cascadedBoxTicked = false;
};

ProbeReport RunProbe()
{
    ProbeReport report;
    harness::RunningProgram probe(BesideExecutable(kProbeName), L"");
    if (!probe.Started() || !probe.WaitForExit(60000)) return report;
    const DWORD code = probe.ExitCode();
    report.started = code < 0x100;
    report.windows11 = (code & 1) != 0;
    report.cascadedMenu = (code & 2) != 0;
    report.legacyBoxEnabled = (code & 4) != 0;
    report.cascadedBoxTicked = (code & 8) != 0;
    return report;
}

// The probe's Windows version; everything the scenario changes is put back when it ends.
class VersionScenario : public harness::WindowsVersionScenario {
public:
    VersionScenario() : harness::WindowsVersionScenario(kProbeName) {}
};

class Windows11OptionsTest : public CleanAssociationsTest {};

TEST_F(Windows11OptionsTest, Windows10KeepsTheSavedChoiceAndNoClassicMenuBox)
{
    VersionScenario scenario;
    scenario.Windows10();
    ProbeReport first = RunProbe();
    ASSERT_TRUE(first.started);
    EXPECT_FALSE(first.windows11);
    EXPECT_FALSE(first.cascadedMenu);
    EXPECT_FALSE(first.legacyBoxEnabled);

    RawSetDword(HKEY_CURRENT_USER, kSetupPath, L"CascadedMenu", 1);
    ProbeReport saved = RunProbe();
    EXPECT_TRUE(saved.cascadedMenu);
    EXPECT_TRUE(saved.cascadedBoxTicked);
}

TEST_F(Windows11OptionsTest, Windows11CascadesUntilTheModernMenuIsInstalled)
{
    VersionScenario scenario;
    scenario.Windows11();
    struct Case {
        DWORD cascaded;        // 2: not saved
        DWORD newContextMenu;  // 2: not saved
        bool expected;
    } cases[] = {{2, 2, true}, {0, 2, true}, {0, 0, true}, {0, 1, false}, {1, 1, true}, {2, 1, true}};
    for (const Case& c : cases) {
        RawDeleteTree(HKEY_CURRENT_USER, L"Software\\Korvid");
        if (c.cascaded != 2) RawSetDword(HKEY_CURRENT_USER, kSetupPath, L"CascadedMenu", c.cascaded);
        if (c.newContextMenu != 2) RawSetDword(HKEY_CURRENT_USER, kSetupPath, L"NewContextMenu", c.newContextMenu);
        ProbeReport report = RunProbe();
        ASSERT_TRUE(report.started);
        EXPECT_TRUE(report.windows11);
        EXPECT_EQ(c.expected, report.cascadedMenu) << c.cascaded << " " << c.newContextMenu;
        EXPECT_EQ(c.expected, report.cascadedBoxTicked) << c.cascaded << " " << c.newContextMenu;
        EXPECT_TRUE(report.legacyBoxEnabled);
    }
}

}  // namespace
