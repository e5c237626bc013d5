// The integration applied as a whole: what each step leaves, and where a refused machine-wide write
// stops it. (This process is not on Windows 11, so the package installer is not started.)
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "association_test_support.h"
#include "harness/refused_key.h"
#include "integration/apply_integration.h"
#include "integration/archive_types.h"
#include "shell_test_support.h"

namespace {

const wchar_t kContextMenuHandler[] = L"*\\shellex\\ContextMenuHandlers\\Korvid";

IntegrationOptions EveryChoice()
{
    IntegrationOptions options;
    for (bool& flag : options.associate) flag = true;
    options.linkDesktop = options.linkStartMenu = options.linkPrograms = true;
    options.shellExt = options.cascadedMenu = options.menuIcons = true;
    return options;
}

// The group every user sees; the installing account gets none of its own beside it.
std::wstring ProgramGroup() { return shelltest::ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Korvid"; }

void RemoveShortcuts()
{
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU})
        DeleteFileW((shelltest::ShellFolder(csidl) + L"\\Korvid.lnk").c_str());
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) shelltest::RemoveFolder(shelltest::ShellFolder(csidl) + L"\\Korvid");
}

class ApplyIntegrationTest : public assoc_test::CleanAssociationsTest {
protected:
    void SetUp() override
    {
        CleanAssociationsTest::SetUp();
        std::vector<std::wstring> extensions = {L".rev"};
        for (const ArchiveType& type : kArchiveTypeTable) {
            const std::wstring group = type.extensionGroup;
            for (size_t start = 0; start < group.size();) {
                size_t next = group.find(L'.', start + 1);
                if (next == std::wstring::npos) next = group.size();
                extensions.push_back(group.substr(start, next - start));
                start = next;
            }
        }
        UseExtensions(extensions);
        shelltest::CleanShellRegistrations();
        RemoveShortcuts();
    }
    void TearDown() override
    {
        shelltest::CleanShellRegistrations();
        RemoveShortcuts();
        CleanAssociationsTest::TearDown();
    }
};

}  // namespace

TEST_F(ApplyIntegrationTest, EveryStepLeavesItsRegistration)
{
    EXPECT_TRUE(ApplyIntegration(EveryChoice()));
    EXPECT_TRUE(shelltest::ReadText(HKEY_LOCAL_MACHINE, shelltest::kAppPathsKey, L"").has_value());
    EXPECT_TRUE(shelltest::KeyExists(HKEY_CLASSES_ROOT, kContextMenuHandler));
    EXPECT_EQ(L"Korvid", assoc_test::RawString(HKEY_CLASSES_ROOT, L".kbx", L""));
    EXPECT_EQ(L"Korvid.ZIP", assoc_test::RawString(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_EQ(L"Korvid.REV", assoc_test::RawString(HKEY_CLASSES_ROOT, L".rev", L""));
    EXPECT_TRUE(shelltest::Exists(ProgramGroup()));
}

// The application path is the first machine-wide write: refused, nothing else is attempted.
TEST_F(ApplyIntegrationTest, RefusedApplicationPathStopsBeforeEverythingElse)
{
    {
        harness::RefusedKey refused(HKEY_LOCAL_MACHINE, shelltest::kAppPathsKey);
        ASSERT_TRUE(refused.refused());
        EXPECT_FALSE(ApplyIntegration(EveryChoice()));
    }
    EXPECT_FALSE(shelltest::ReadText(HKEY_LOCAL_MACHINE, shelltest::kAppPathsKey, L"").has_value());
    EXPECT_FALSE(shelltest::KeyExists(HKEY_CLASSES_ROOT, kContextMenuHandler));
    EXPECT_FALSE(assoc_test::KeyExists(HKEY_CLASSES_ROOT, L".kbx"));
    EXPECT_FALSE(assoc_test::KeyExists(HKEY_CLASSES_ROOT, L".rev"));
    EXPECT_FALSE(shelltest::Exists(ProgramGroup()));
}

// The association classes come after the shell extension and the per-extension associations and
// before the shortcuts: refused, the shortcuts are not made.
TEST_F(ApplyIntegrationTest, RefusedClassesStopBeforeTheShortcuts)
{
    {
        harness::RefusedKey refused(HKEY_CLASSES_ROOT, L"Korvid");
        ASSERT_TRUE(refused.refused());
        EXPECT_FALSE(ApplyIntegration(EveryChoice()));
    }
    EXPECT_TRUE(shelltest::ReadText(HKEY_LOCAL_MACHINE, shelltest::kAppPathsKey, L"").has_value());
    EXPECT_TRUE(shelltest::KeyExists(HKEY_CLASSES_ROOT, kContextMenuHandler));
    EXPECT_EQ(L"Korvid.ZIP", assoc_test::RawString(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_FALSE(assoc_test::KeyExists(HKEY_CLASSES_ROOT, L".rev"));
    EXPECT_FALSE(shelltest::Exists(ProgramGroup()));
}
