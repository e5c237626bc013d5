// The run lock cannot be taken or faked by a process that is not a run: an object of the lock's
// name that is not ours (a mutex someone holds, one open to everyone, an event) neither keeps runs
// out nor lets one go on without a lock, since the install folder's lock file is always taken too.

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "run_lock_probe.h"
#include "setup_e2e_support.h"
#include "util/unique_resource.h"

using namespace setup_e2e;

namespace {

const DWORD kRunEnds = 60000;

// An object of the lock's name, made and held by the test as another process would.
struct Squat {
    const char* name;
    bool event;             // else a mutex
    const wchar_t* sddl;    // null: no security of its own
    bool held;              // a mutex the test owns
};

UniqueHandle TakeName(const Squat& squat)
{
    UniqueLocalMemory descriptor;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (squat.sddl != nullptr) {
        EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(squat.sddl, SDDL_REVISION_1, &security,
                                                                         nullptr));
        descriptor.reset(security);
    }
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
    SECURITY_ATTRIBUTES* secured = descriptor ? &attributes : nullptr;
    if (squat.event) return UniqueHandle(CreateEventW(secured, TRUE, FALSE, run_lock_probe::kMutexName));
    return UniqueHandle(CreateMutexW(secured, squat.held ? TRUE : FALSE, run_lock_probe::kMutexName));
}

bool LockFileExists(const std::wstring& tool)
{
    std::wstring path = tool.substr(0, tool.find_last_of(L'\\') + 1) + run_lock_probe::kLockFileName;
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FolderOf(const std::wstring& tool) { return tool.substr(0, tool.find_last_of(L'\\')); }

class RunLock : public SetupE2eTest {};

// Whoever made it, a name that is not our lock changes nothing: a run goes ahead at once when the
// install folder is free, and waits and refuses when the folder's lock is held.
TEST_F(RunLock, ANameTakenByAnotherProcessNeitherStopsNorUnlocksARun)
{
    Version().Windows10();
    const Squat squats[] = {
        {"a held mutex of no owner", false, nullptr, true},
        {"a held mutex owned by the users", false, L"O:BUD:P(A;;GA;;;WD)", true},
        {"a mutex owned by the administrators that anyone may hold", false,
         L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)", true},
        {"an event", true, nullptr, false},
    };
    int n = 0;
    for (const Squat& squat : squats) {
        SCOPED_TRACE(squat.name);
        const std::wstring tool = InstallFreshTool(L"run-lock-squat-" + std::to_wstring(++n));
        UniqueHandle name = TakeName(squat);
        ASSERT_TRUE(name.valid());
        {
            UniqueFileHandle folderLock = run_lock_probe::HoldLockFile(FolderOf(tool));
            ASSERT_TRUE(folderLock.valid());
            auto refused = Start(tool, L"-setup -s");
            ASSERT_TRUE(refused->WaitForExit(kRunEnds));
            EXPECT_EQ(1618u, refused->ExitCode()) << "a run never goes on without the folder's lock";
            EXPECT_NE(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
        }
        auto run = Start(tool, L"-setup -s");
        ASSERT_TRUE(run->WaitForExit(kRunEnds));
        EXPECT_EQ(0u, run->ExitCode());
        EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
        EXPECT_FALSE(LockFileExists(tool)) << "the run's lock file goes with it";
        if (squat.held) ReleaseMutex(name.get());
    }
}

// Our own mutex, held by another run (here the test), keeps a run out; when the folder's lock file
// of a run that lost its power is still there, the next run takes it over and it goes at its end.
TEST_F(RunLock, OurMutexKeepsRunsOutAndALeftLockFileDoesNot)
{
    Version().Windows10();
    const std::wstring tool = InstallFreshTool(L"run-lock-ours");
    {
        const Squat ours = {"ours", false, L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)", true};
        UniqueHandle mutex = TakeName(ours);
        ASSERT_TRUE(mutex.valid());
        auto refused = Start(tool, L"-setup -s");
        ASSERT_TRUE(refused->WaitForExit(kRunEnds));
        EXPECT_EQ(1618u, refused->ExitCode());
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kEntryKey));
        ReleaseMutex(mutex.get());
    }
    const std::wstring lockFile = FolderOf(tool) + L"\\" + run_lock_probe::kLockFileName;
    UniqueFileHandle left(CreateFileW(lockFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, nullptr));
    ASSERT_TRUE(left.valid());
    left.reset();
    auto run = Start(tool, L"-setup -s");
    ASSERT_TRUE(run->WaitForExit(kRunEnds));
    EXPECT_EQ(0u, run->ExitCode());
    EXPECT_EQ(tool, RegText(HKEY_LOCAL_MACHINE, kEntryKey, L"UninstallString"));
    EXPECT_FALSE(LockFileExists(tool));
}

}  // namespace
