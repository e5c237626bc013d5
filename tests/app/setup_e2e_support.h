#pragma once
// Shared by the end-to-end setup tests: the built tool in a folder of its own, the registry and
// files a setup leaves behind (removed again after each test), and reading the dialogs it shows.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/own_strings.h"
#include "harness/process_runner.h"
#include "harness/windows_version.h"

namespace setup_e2e {

const wchar_t kEntryKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvid archiver";
const wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Korvid.exe";
const wchar_t kProductKey[] = L"Software\\Korvid";

// The text of a string of the tool's table, which this test program carries too.
using harness::OwnString;

// A value as text ("<missing>" when absent); a number as its decimal digits.
std::wstring RegText(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view = 0);
bool RegKeyExists(HKEY root, const std::wstring& key, REGSAM view = 0);

// The "Set" value of an archive type as the setup dialog saved it.
std::wstring SavedSet(const wchar_t* extension);

// Line ends made alike ("\r\n" and "\r" become "\n"), as edit controls hand them back.
std::wstring SameLineEnds(const std::wstring& text);

struct ShownDialog {
    HWND window = nullptr;
    bool Checked(int id) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    std::wstring Text(int id) const;
};

// Each test starts with no trace of a setup in the prefix and removes every trace again.
class SetupE2eTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The tool copied into C:\korvid-tests\<name>; the folder it runs in.
    std::wstring InstallFreshTool(const std::wstring& name);
    harness::WindowsVersionScenario& Version();

    // Starts the tool with no installer variables unless given.
    std::unique_ptr<harness::RunningProgram> Start(const std::wstring& tool, const std::wstring& arguments,
                                                   const harness::EnvironmentChanges& environment = {});
    // The next dialog of the program other than the one given; null after the time.
    static ShownDialog WaitForDialog(const harness::RunningProgram& program, HWND other = nullptr,
                                     DWORD timeoutMilliseconds = 20000);

private:
    void RemoveTraces();
    std::vector<std::wstring> extensionsBefore_;
    std::unique_ptr<harness::WindowsVersionScenario> version_;
};

}  // namespace setup_e2e
