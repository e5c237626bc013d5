// Portable mode with the settings file's integration switch off: the shell operations leave the
// registry as it was, and what belongs to the product key lands in the settings file.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "harness/recorded_runs.h"
#include "shell_test_support.h"
#include "util/unique_resource.h"

using namespace shelltest;

namespace {

// The settings file as text; it is saved as UTF-16LE with a byte-order mark.
std::wstring ReadSettingsFile(const std::wstring& path)
{
    // Shared read lets the file be read while another handle has it open for reading; a file that
    // is missing or cannot be opened gives an empty string, so every Contains check on it fails.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::wstring();
    // One read goes into a buffer of 32768 wide characters (65536 bytes), and the text is then cut
    // to the bytes actually read. For example, 100 bytes read leave 50 characters, the first of
    // them the byte-order mark.
    std::wstring text(32768, L'\0');
    DWORD read = 0;
    ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    text.resize(read / sizeof(wchar_t));
    // Dropping the mark lets the first line be found with the same text as any other line.
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    return text;
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

class PortableIntegrationTest : public ::testing::Test {
protected:
    // Cleaning on both sides means the registry dump a test takes starts without registrations
    // left by another test or an interrupted run.
    void SetUp() override { CleanShellRegistrations(); }
    void TearDown() override { CleanShellRegistrations(); }

    // A program folder with everything the operations look for, and the settings file.
    static void Populate(const ProbeFolder& folder, bool settingsFile)
    {
        // ASSERT_TRUE here only leaves Populate, so the calling test goes on after a failed file
        // and its later checks fail instead.
        for (const wchar_t* name : {L"kbxext.dll", L"kbxext32.dll", L"KbxExtPackage.msix", L"Korvid.exe", L"Korvid.chm"})
            ASSERT_TRUE(folder.AddFile(name));
        // The installer is a recorder, so a test can see afterwards whether any operation started
        // it.
        ASSERT_TRUE(harness::InstallRecorder(folder.File(L"KbxExtInstaller.exe")));
        if (settingsFile) {
            // The integration switch at 0 is what sends these runs' product-key data to this file
            // instead of the registry.
            ASSERT_TRUE(folder.AddFile(L"Korvid.ini", "Global\\Integration=0\r\n"));
        }
    }
};

TEST_F(PortableIntegrationTest, SetupLeavesTheRegistryAloneAndSavesCapabilitiesInTheFile)
{
    ProbeFolder folder(L"portable-setup");
    Populate(folder, true);
    const std::wstring before = DumpShellRegistrations();

    ASSERT_TRUE(folder.Run(L"package install").finished);
    ASSERT_TRUE(folder.Run(L"appPath").result);
    ASSERT_TRUE(folder.Run(L"extensions shellExt legacyMenu").finished);
    ASSERT_TRUE(folder.Run(L"shortcuts desktop startMenu programs").finished);

    EXPECT_EQ(DumpShellRegistrations(), before);
    // No recorded starts means the package install did not run the installer in portable mode.
    EXPECT_TRUE(harness::RecordedRuns(folder.File(L"KbxExtInstaller.exe")).empty());
    const std::wstring settings = ReadSettingsFile(folder.File(L"Korvid.ini"));
    EXPECT_TRUE(Contains(settings, L"Global\\Integration=0\r\n"));
    EXPECT_TRUE(Contains(settings, L"HKLM\\Capabilities\\ApplicationDescription=\"Korvid\"\r\n"));
    EXPECT_TRUE(Contains(settings, L"HKLM\\Capabilities\\FileAssociations\\.tgz=\"Korvid\"\r\n"));
    EXPECT_TRUE(Contains(settings, L"HKLM\\Capabilities\\FileAssociations\\.zip=\"Korvid.ZIP\"\r\n"));
    EXPECT_FALSE(Contains(settings, L"NewContextMenu"));
}

TEST_F(PortableIntegrationTest, RemovalLeavesAnEarlierRegistrationAloneAndClearsTheFile)
{
    // Registered earlier by an installed copy.
    ProbeFolder installed(L"portable-installed");
    // Without a settings file this copy registers in the registry, as the Capabilities key check
    // below confirms.
    Populate(installed, false);
    ASSERT_TRUE(installed.Run(L"appPath").result);
    ASSERT_TRUE(installed.Run(L"extensions shellExt").finished);
    ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Korvid\\Capabilities"));

    ProbeFolder folder(L"portable-remove");
    Populate(folder, true);
    ASSERT_TRUE(folder.Run(L"extensions shellExt").finished);
    ASSERT_TRUE(Contains(ReadSettingsFile(folder.File(L"Korvid.ini")), L"HKLM\\Capabilities\\"));
    const std::wstring before = DumpShellRegistrations();

    ASSERT_TRUE(folder.Run(L"extensions uninstall").finished);
    ASSERT_TRUE(folder.Run(L"shortcuts").finished);
    EXPECT_EQ(DumpShellRegistrations(), before);
    const std::wstring settings = ReadSettingsFile(folder.File(L"Korvid.ini"));
    EXPECT_TRUE(Contains(settings, L"Global\\Integration=0\r\n"));
    EXPECT_FALSE(Contains(settings, L"HKLM\\"));
}

}  // namespace
