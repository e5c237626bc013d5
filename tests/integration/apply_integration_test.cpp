// The integration applied as a whole: what each step leaves, and where a refused machine-wide write
// stops it. (This process is not on Windows 11, so the package installer is not started.)
#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "association_test_support.h"
#include "integration/apply_integration.h"
#include "integration/archive_types.h"
#include "shell_test_support.h"
#include "util/unique_resource.h"

namespace {

const wchar_t kContextMenuHandler[] = L"*\\shellex\\ContextMenuHandlers\\Korvid";

// A key whose DACL refuses setting values to everyone, put back as it was afterwards.
class RefusedKey {
public:
    RefusedKey(HKEY root, const std::wstring& path)
    {
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, key_.put(), nullptr);
        DWORD size = 0;
        RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
        saved_.resize(size);
        if (RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS)
            saved_.clear();
        PSECURITY_DESCRIPTOR refusing = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;0x0006;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                 &refusing, nullptr)) {
            refused_ = RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, refusing) == ERROR_SUCCESS;
            LocalFree(refusing);
        }
    }
    ~RefusedKey()
    {
        if (!saved_.empty()) RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, saved_.data());
    }
    RefusedKey(const RefusedKey&) = delete;
    RefusedKey& operator=(const RefusedKey&) = delete;
    bool refused() const { return refused_; }

private:
    UniqueHkey key_;
    std::vector<BYTE> saved_;
    bool refused_ = false;
};

IntegrationOptions EveryChoice()
{
    IntegrationOptions options;
    for (bool& flag : options.associate) flag = true;
    options.linkDesktop = options.linkStartMenu = options.linkPrograms = true;
    options.shellExt = options.cascadedMenu = options.menuIcons = true;
    return options;
}

std::wstring ProgramGroup() { return shelltest::ShellFolder(CSIDL_PROGRAMS) + L"\\Korvid"; }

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
        RefusedKey refused(HKEY_LOCAL_MACHINE, shelltest::kAppPathsKey);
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
        RefusedKey refused(HKEY_CLASSES_ROOT, L"Korvid");
        ASSERT_TRUE(refused.refused());
        EXPECT_FALSE(ApplyIntegration(EveryChoice()));
    }
    EXPECT_TRUE(shelltest::ReadText(HKEY_LOCAL_MACHINE, shelltest::kAppPathsKey, L"").has_value());
    EXPECT_TRUE(shelltest::KeyExists(HKEY_CLASSES_ROOT, kContextMenuHandler));
    EXPECT_EQ(L"Korvid.ZIP", assoc_test::RawString(HKEY_CLASSES_ROOT, L".zip", L""));
    EXPECT_FALSE(assoc_test::KeyExists(HKEY_CLASSES_ROOT, L".rev"));
    EXPECT_FALSE(shelltest::Exists(ProgramGroup()));
}
