/*
 * Tests, inside the test process, how ReadInstallerSwitches and ParseSwitches fill the shared
 * RunState returned by GetRunState and what SwitchVerdict ParseSwitches returns. The parser writes
 * into that process-wide state, and the cases show it writes only the fields its switches name, so
 * every case resets RunState first. When a case needs an installer line, it sets the sfxcmd
 * environment variable and calls ReadInstallerSwitches before ParseSwitches(line, false), the pass
 * for the real command line. Sleep and CompareStringW are redirected with ImportPatch, so a wait
 * is counted rather than slept and a Turkish case rule can be forced.
 */
#include "app/switches.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/import_patch.h"
#include "util/run_state.h"

namespace {

// Clears RunState before and after each test, so one test's parse cannot leak into the next.
// TearDown also removes sfxcmd, because the process environment outlives the test.
class Switches : public testing::Test {
protected:
    void SetUp() override { GetRunState() = RunState{}; }
    void TearDown() override
    {
        GetRunState() = RunState{};
        SetEnvironmentVariableW(L"sfxcmd", nullptr);
    }
};

struct Expected {
    bool setup, uninstall, msi;
    int silent;
    bool extAll;
    const wchar_t* preset;
};

// Compares every field and tags each failure with the command line, so a failing row of a case
// table can be found.
void ExpectState(const Expected& e, const std::wstring& line)
{
    const RunState& s = GetRunState();
    EXPECT_EQ(e.setup, s.setupMode) << line;
    EXPECT_EQ(e.uninstall, s.uninstallMode) << line;
    EXPECT_EQ(e.msi, s.msiMode) << line;
    EXPECT_EQ(e.silent, s.silentLevel) << line;
    EXPECT_EQ(e.extAll, s.extAll) << line;
    EXPECT_EQ(std::wstring(e.preset), s.initPreset) << line;
}

// Windows under a Turkish user locale: ignoring case, i pairs with the dotted capital and the
// dotless small letter with I, so I and i stay different letters. Wine's comparison has no such
// rule, so the program's calls are sent here.
int WINAPI TurkishCompareStringW(LCID, DWORD flags, const wchar_t* left, int leftCount, const wchar_t* right,
                                 int rightCount)
{
    // A negative count means the string ends at its zero, the same convention CompareStringW's
    // callers use with -1.
    if (leftCount < 0) leftCount = static_cast<int>(wcslen(left));
    if (rightCount < 0) rightCount = static_cast<int>(wcslen(right));
    std::wstring a(left, leftCount);
    std::wstring b(right, rightCount);
    if (flags & NORM_IGNORECASE) {
        const DWORD upper = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
        // Maps in place into the copies, whose lengths equal the counts. Empty strings are
        // skipped, since there is nothing to map and &a[0] would name no character.
        if (!a.empty()) LCMapStringW(0x041F, upper, left, leftCount, &a[0], leftCount);
        if (!b.empty()) LCMapStringW(0x041F, upper, right, rightCount, &b[0], rightCount);
    }
    // Case-sensitive ordinal comparison, because the case rule was already applied above.
    // CompareStringOrdinal returns the same CSTR_ values that CompareStringW's callers expect.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), FALSE);
}

// Running total of the milliseconds requested from Sleep. It only grows, so each test or case sets
// it to 0 before it measures.
DWORD g_sleptMilliseconds = 0;

// Stands in for Sleep: it records the request and returns at once, so "wait" costs no real time.
void WINAPI RecordSleep(DWORD milliseconds) { g_sleptMilliseconds += milliseconds; }

}  // namespace

// Second pass, with no installer line. Prefixes count, so "setupx" and "msix" still match, while
// "set" and "sx" match nothing. For "-init" the preset is the rest of the token, cut to 39
// characters: the 40 digits plus XYZ of the long case keep only "0123…678".
TEST_F(Switches, SecondPassDecidesTheJob)
{
    struct Case {
        const wchar_t* line;
        Expected expected;
    } cases[] = {
        {L"Uninstall.exe", {false, true, false, 0, false, L""}},
        {L"\"C:\\Program Files\\Korvid\\Uninstall.exe\"", {false, true, false, 0, false, L""}},
        {L"Uninstall.exe -s", {false, true, false, 1, false, L""}},
        {L"x /S", {false, true, false, 1, false, L""}},
        {L"x -s1", {false, true, false, 1, false, L""}},
        {L"x -s0", {false, true, false, 1, false, L""}},
        {L"x -s9x", {false, true, false, 1, false, L""}},
        {L"x -s1I", {false, true, false, 2, false, L""}},
        {L"x -s2i", {false, true, false, 2, false, L""}},
        {L"x -S -s1I", {false, true, false, 2, false, L""}},  // the last one wins
        {L"x -s1i -s", {false, true, false, 1, false, L""}},
        {L"x -sx", {false, false, false, 0, false, L""}},  // another switch: counted
        {L"x -si", {false, false, false, 0, false, L""}},
        {L"x -SETUP", {true, false, false, 0, false, L""}},
        {L"x /setup", {true, false, false, 0, false, L""}},
        {L"x -setupx", {true, false, false, 0, false, L""}},
        {L"x \"-setup\"", {true, false, false, 0, false, L""}},
        {L"x -set", {false, false, false, 0, false, L""}},
        {L"x -msix", {false, false, true, 0, false, L""}},
        {L"x -extall", {false, false, false, 0, true, L""}},
        {L"x -noexplorer", {false, false, false, 0, false, L""}},
        {L"x -initA1101", {false, false, false, 0, false, L"A1101"}},
        {L"x -init", {false, false, false, 0, false, L""}},
        {L"x -initA -initB", {false, false, false, 0, false, L"B"}},
        {L"x -INITkeep", {false, false, false, 0, false, L"keep"}},
        {L"x -init0123456789012345678901234567890123456789XYZ",
         {false, false, false, 0, false, L"012345678901234567890123456789012345678"}},
        {L"x -", {false, false, false, 0, false, L""}},  // an empty switch still counts
        {L"x /", {false, false, false, 0, false, L""}},
        {L"x stray words", {false, true, false, 0, false, L""}},
        {L"x \"-msi -setup", {false, false, true, 0, false, L""}},  // one unclosed token
        {L"x -setup -s", {true, false, false, 1, false, L""}},
    };
    // Reset for every row, because the parser leaves alone the fields its switches do not name.
    for (const Case& c : cases) {
        GetRunState() = RunState{};
        ParseSwitches(c.line, false);
        ExpectState(c.expected, c.line);
    }
}

// First pass: only the silent level and extall are taken. Jobs, presets and the immediate effects
// "warning" and "wait" are ignored.
TEST_F(Switches, FirstPassHonoursOnlySilentAndExtall)
{
    struct Case {
        const wchar_t* line;
        Expected expected;
    } cases[] = {
        {L"-setup -msi -init5 -noexplorer", {false, false, false, 0, false, L""}},
        {L"-s -setup", {false, false, false, 1, false, L""}},
        {L"/EXTALL", {false, false, false, 0, true, L""}},
        {L"-s1i", {false, false, false, 2, false, L""}},
        // effects that act at once are not taken from the installer's line either
        {L"-warning -wait", {false, false, false, 0, false, L""}},
    };
    for (const Case& c : cases) {
        GetRunState() = RunState{};
        ParseSwitches(c.line, true);
        ExpectState(c.expected, c.line);
    }
}

TEST_F(Switches, FirstPassValuesStayUnlessTheSecondPassWritesThem)
{
    // A second pass that does not name the silent level or extall leaves the first pass's 1 and
    // true as they were. The second half shows the reverse: -s1i overwrites 1 with 2.
    ParseSwitches(L"-s -extall", true);
    ParseSwitches(L"Uninstall.exe -setup", false);
    ExpectState({true, false, false, 1, true, L""}, L"-s -extall then -setup");

    GetRunState() = RunState{};
    ParseSwitches(L"-s", true);
    ParseSwitches(L"Uninstall.exe -s1i", false);
    ExpectState({false, true, false, 2, false, L""}, L"-s then -s1i");
}

TEST_F(Switches, InstallerLineComesFromTheEnvironmentUnlessTooLong)
{
    SetEnvironmentVariableW(L"sfxcmd", L"\"C:\\Temp\\korvid-setup.exe\" -s -extall -setup");
    ReadInstallerSwitches();
    ExpectState({false, false, false, 1, true, L""}, L"sfxcmd");

    // 1023 characters fit the reader's buffer with the terminator; 1024 do not and are ignored.
    std::wstring fits = L"-s -extall";
    fits.resize(1023, L' ');
    GetRunState() = RunState{};
    SetEnvironmentVariableW(L"sfxcmd", fits.c_str());
    ReadInstallerSwitches();
    ExpectState({false, false, false, 1, true, L""}, L"1023 characters");

    std::wstring tooLong = L"-s -extall";
    tooLong.resize(1024, L' ');
    GetRunState() = RunState{};
    SetEnvironmentVariableW(L"sfxcmd", tooLong.c_str());
    ReadInstallerSwitches();
    // One character more and the whole variable is dropped: even the leading -s and -extall are
    // lost.
    ExpectState({false, false, false, 0, false, L""}, L"1024 characters");

    GetRunState() = RunState{};
    SetEnvironmentVariableW(L"sfxcmd", nullptr);
    ReadInstallerSwitches();
    ExpectState({false, false, false, 0, false, L""}, L"absent");
}

TEST_F(Switches, HostileInputNeverBreaksTheReader)
{
    std::wstring huge = L"x -init";
    huge.append(32000, L'q');
    ParseSwitches(huge.c_str(), false);
    // Whatever the length of the token, the preset keeps 39 characters, the same limit as the long
    // case in the table above.
    EXPECT_EQ(39u, GetRunState().initPreset.size());
    // 32000 characters of one switch still count as a switch, so no uninstall is chosen.
    EXPECT_FALSE(GetRunState().uninstallMode);

    std::wstring many = L"x";
    for (int i = 0; i < 8000; ++i) many += L" -x";
    GetRunState() = RunState{};
    ParseSwitches(many.c_str(), false);
    EXPECT_FALSE(GetRunState().uninstallMode);

    GetRunState() = RunState{};
    // Control characters and an escape sequence are neither the silent switch nor a job, yet they
    // are switches, so the uninstall is not chosen either.
    ParseSwitches(L"x -\x01\x02 -s\x7f \x1b[31m\r\n", false);
    EXPECT_FALSE(GetRunState().uninstallMode);
    EXPECT_EQ(0, GetRunState().silentLevel);

    GetRunState() = RunState{};
    // An empty line has no switch at all, which leads to the plain uninstall, as a line of just
    // the program name does.
    ParseSwitches(L"", false);
    EXPECT_TRUE(GetRunState().uninstallMode);
}

// Each "wait" of the real command line pauses two seconds as it is read; the installer's line can
// make no pause, however it is spelled.
TEST_F(Switches, WaitPausesOnlyOnTheRealCommandLine)
{
    harness::ImportPatch sleep("Sleep", reinterpret_cast<void*>(&RecordSleep));
    // Stops here if the redirect failed; otherwise a real Sleep would pause the test and the
    // counter would stay 0.
    ASSERT_TRUE(sleep.Applied());
    struct Case {
        const wchar_t* installerLine;
        const wchar_t* line;
        DWORD slept;
    } cases[] = {
        {nullptr, L"Uninstall.exe -wait", 2000},
        {nullptr, L"Uninstall.exe -wait /WAITFOR", 4000},
        {nullptr, L"Uninstall.exe -wai -msi", 0},
        {L"\"C:\\Temp\\korvid.exe\" -setup -wait -init1", L"Uninstall.exe -msi", 0},
        {L"-WAIT /wait -waitfor", L"Uninstall.exe -msi", 0},
    };
    for (const Case& c : cases) {
        GetRunState() = RunState{};
        g_sleptMilliseconds = 0;
        // nullptr deletes the variable, so rows with no installer line read none left over from
        // the row before.
        SetEnvironmentVariableW(L"sfxcmd", c.installerLine);
        ReadInstallerSwitches();
        ParseSwitches(c.line, false);
        EXPECT_EQ(c.slept, g_sleptMilliseconds) << (c.installerLine ? c.installerLine : L"") << " | " << c.line;
        // Even when the installer line names -setup and -init1, neither reaches the state.
        EXPECT_FALSE(GetRunState().setupMode) << c.line;
        EXPECT_EQ(L"", GetRunState().initPreset) << c.line;
    }
}

TEST_F(Switches, KeywordsWithAnIAreRecognisedUnderATurkishLocale)
{
    harness::ImportPatch turkish("CompareStringW", reinterpret_cast<void*>(&TurkishCompareStringW));
    harness::ImportPatch sleep("Sleep", reinterpret_cast<void*>(&RecordSleep));
    ASSERT_TRUE(turkish.Applied());
    ASSERT_TRUE(sleep.Applied());
    // Proves that calls now reach TurkishCompareStringW. Without this check, the keyword checks
    // below could pass under the ordinary comparison.
    ASSERT_NE(CSTR_EQUAL, CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, L"MSI", -1, L"msi", -1));

    ParseSwitches(L"Uninstall.exe -MSI", false);
    EXPECT_TRUE(GetRunState().msiMode);

    GetRunState() = RunState{};
    ParseSwitches(L"Uninstall.exe -INITA1 /Msi", false);
    EXPECT_EQ(L"A1", GetRunState().initPreset);
    EXPECT_TRUE(GetRunState().msiMode);

    // RunState is not reset here; only the sleep counter matters for this check.
    g_sleptMilliseconds = 0;
    ParseSwitches(L"Uninstall.exe -WAIT", false);
    EXPECT_EQ(2000u, g_sleptMilliseconds);

    GetRunState() = RunState{};
    ParseSwitches(L"-EXTALL -s1I", true);
    EXPECT_TRUE(GetRunState().extAll);
    EXPECT_EQ(2, GetRunState().silentLevel);
}

// Other installer systems' switches do nothing here: the run must say so (1639) instead of
// passing for a finished job. One known switch or job among them keeps the ordinary run; the
// silent family and "log" are not counted, so alone they still uninstall.
TEST_F(Switches, RealLineWithoutOneKnownSwitchIsInvalid)
{
    harness::ImportPatch sleep("Sleep", reinterpret_cast<void*>(&RecordSleep));
    ASSERT_TRUE(sleep.Applied());
    struct Case {
        const wchar_t* installerLine;
        const wchar_t* line;
        int exitCode;
        bool uninstall;
        bool setup;
    } cases[] = {
        {nullptr, L"x /VERYSILENT /SUPPRESSMSGBOXES /NORESTART", 1639, false, false},
        {nullptr, L"x /quiet", 1639, false, false},
        {nullptr, L"x /qn", 1639, false, false},
        {nullptr, L"x /x", 1639, false, false},
        {nullptr, L"x -silent", 1639, false, false},  // an S, but no digit after it
        {nullptr, L"x /uninstall", 1639, false, false},
        {nullptr, L"x -s /quiet", 1639, false, false},
        {nullptr, L"x -log /qn", 1639, false, false},
        {nullptr, L"x -logfile", 1639, false, false},
        {nullptr, L"x -lo", 1639, false, false},
        {nullptr, L"x -set", 1639, false, false},
        {nullptr, L"x -", 1639, false, false},
        {nullptr, L"x -s", 0, true, false},
        {nullptr, L"x /S", 0, true, false},
        {nullptr, L"x -s1i", 0, true, false},
        {nullptr, L"x", 0, true, false},
        {nullptr, L"x -log", 0, true, false},
        {nullptr, L"x -s -log=C:\\k.log", 0, true, false},
        {nullptr, L"x -setup /VERYSILENT", 0, false, true},
        {nullptr, L"x -msi /quiet", 0, false, false},
        {nullptr, L"x /quiet -initA1", 0, false, false},
        {nullptr, L"x -extall /qn", 0, false, false},
        {nullptr, L"x -noexplorer", 0, false, false},
        {nullptr, L"x -wait /x", 0, false, false},  // as the uninstall script starts the tool
        {L"/VERYSILENT /SUPPRESSMSGBOXES", L"x -setup", 0, false, true},  // the installer's own switches
        {L"/quiet", L"x", 0, true, false},
    };
    // Each row sets or deletes sfxcmd before the real line is parsed, so the installer's switches
    // are read first, as at startup.
    for (const Case& c : cases) {
        GetRunState() = RunState{};
        SetEnvironmentVariableW(L"sfxcmd", c.installerLine);
        ReadInstallerSwitches();
        const SwitchVerdict verdict = ParseSwitches(c.line, false);
        const RunState& s = GetRunState();
        // A refused verdict stands for the 1639 exit code of the table; any other verdict stands
        // for 0.
        EXPECT_EQ(c.exitCode, verdict.refused ? 1639 : 0) << c.line;
        EXPECT_EQ(c.uninstall, s.uninstallMode) << c.line;
        EXPECT_EQ(c.setup, s.setupMode) << c.line;
    }
}

TEST_F(Switches, LogIsTakenFromEitherLineAndNeverCounted)
{
    struct Case {
        const wchar_t* installerLine;
        const wchar_t* line;
        bool requested;
        const wchar_t* path;
        bool uninstall;
    } cases[] = {
        {nullptr, L"x", false, L"", true},
        {nullptr, L"x -log", true, L"", true},
        {nullptr, L"x /LOG", true, L"", true},
        {nullptr, L"x -log=C:\\logs\\k.txt", true, L"C:\\logs\\k.txt", true},
        {nullptr, L"x \"-log=C:\\my logs\\k.txt\" -s", true, L"C:\\my logs\\k.txt", true},
        {nullptr, L"x -log=", true, L"", true},
        {nullptr, L"x -log=C:\\a.txt -log", true, L"", true},  // the last one wins
        {L"-log=C:\\i.txt -s", L"x -setup", true, L"C:\\i.txt", false},
        {L"-log", L"x", true, L"", true},
        {L"-log=C:\\i.txt", L"x -log=C:\\r.txt", true, L"C:\\r.txt", true},
        // The installer's line is the user's: only a file on a local fixed drive may be named there.
        {L"-log=\\\\.\\pipe\\k.log", L"x", false, L"", true},
        {L"-log=\\\\server\\share\\k.log", L"x", false, L"", true},
        {L"-log=\\\\?\\C:\\k.log", L"x", false, L"", true},
        {L"-log=logs\\k.log", L"x", false, L"", true},
        {L"-log=C:\\logs\\nul.log", L"x", false, L"", true},
        {L"-log=C:\\i.txt -log=\\\\.\\pipe\\k.log", L"x", false, L"", true},  // the last one wins
    };
    // Log settings can come from either line. A later -log without a path clears a path set
    // earlier, and an installer path that is not a plain file on a local drive sets nothing at
    // all.
    for (const Case& c : cases) {
        GetRunState() = RunState{};
        SetEnvironmentVariableW(L"sfxcmd", c.installerLine);
        ReadInstallerSwitches();
        const SwitchVerdict verdict = ParseSwitches(c.line, false);
        const RunState& s = GetRunState();
        EXPECT_EQ(c.requested, s.logRequested) << c.line;
        EXPECT_EQ(std::wstring(c.path), s.logPath) << c.line;
        EXPECT_EQ(c.uninstall, s.uninstallMode) << c.line;
        // Every row has a log switch or no switch, so none may be refused.
        EXPECT_FALSE(verdict.refused) << c.line;
    }
}

// "preview" is a job of its own, by prefix as every keyword: never the uninstall, never refused.
TEST_F(Switches, PreviewIsAJobOfItsOwn)
{
    const struct {
        const wchar_t* line;
        bool preview;
        bool refused;
    } cases[] = {
        {L"x -preview", true, false},   {L"x /PREVIEW -s", true, false}, {L"x -previewnow", true, false},
        {L"x -preview -log", true, false}, {L"x -prev", false, true},    {L"x", false, false},
    };
    for (const auto& each : cases) {
        GetRunState() = RunState{};
        const SwitchVerdict verdict = ParseSwitches(each.line, false);
        EXPECT_EQ(each.preview, verdict.preview) << each.line;
        EXPECT_EQ(each.refused, verdict.refused) << each.line;
        // The uninstall is chosen only when the line neither asks for a preview nor is refused.
        EXPECT_EQ(!each.preview && !each.refused, GetRunState().uninstallMode) << each.line;
    }
}
