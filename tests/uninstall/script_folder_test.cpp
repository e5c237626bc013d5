// The uninstall script's own folder: a name already taken is never used, the folder belongs to the
// administrators alone, and folders of runs that were ended go with the next run.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "folder_access_check.h"
#include "harness/machine_snapshot.h"
#include "harness/test_files.h"
#include "harness/tool_install.h"
#include "harness/uninstall_scripts.h"
#include "uninstall/leftover_script_folders.h"
#include "uninstall/script_folder.h"
#include "uninstall_test_files.h"
#include "util/unique_resource.h"

namespace {

const unsigned long kFirstNumber = 4100;

// The names a run will try, in order, known in advance.
unsigned long CountingNumbers(int attempt) { return kFirstNumber + static_cast<unsigned long>(attempt); }

std::wstring ScriptFolderPath(DWORD processId, unsigned long number)
{
    return harness::UninstallScriptsFolder() + L"\\Kbx$Uninstall" + std::to_wstring(processId) + L"." +
           std::to_wstring(number);
}

std::wstring SidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!sid || !ConvertSidToStringSidW(sid, &text)) return L"";
    std::wstring result = text;
    LocalFree(text);
    return result;
}

std::wstring OwnAccountSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    UniqueHandle owned(token);
    BYTE buffer[512] = {};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size)) return L"";
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

// A process that has ended, held so that its id is not given to another meanwhile.
class EndedProcess {
public:
    EndedProcess()
    {
        wchar_t system[MAX_PATH + 1] = {};
        GetSystemDirectoryW(system, MAX_PATH + 1);
        std::wstring commandLine = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c exit";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                            &startup, &info))
            return;
        UniqueHandle thread(info.hThread);
        process_.reset(info.hProcess);
        id_ = info.dwProcessId;
        WaitForSingleObject(process_.get(), 60000);
    }
    DWORD Id() const { return id_; }
    bool Ended() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

private:
    UniqueHandle process_;
    DWORD id_ = 0;
};

// Another process that runs: a copy of this program, held before it does anything, ended at the end.
class RunningProcess {
public:
    RunningProcess()
    {
        wchar_t self[MAX_PATH + 1] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED | DETACHED_PROCESS,
                            nullptr, nullptr, &startup, &info))
            return;
        UniqueHandle thread(info.hThread);
        process_.reset(info.hProcess);
        id_ = info.dwProcessId;
    }
    ~RunningProcess()
    {
        if (process_) TerminateProcess(process_.get(), 1);
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    DWORD Id() const { return id_; }

private:
    UniqueHandle process_;
    DWORD id_ = 0;
};

}  // namespace

TEST(ScriptFolder, NameTakenAlreadyIsNeverUsed)
{
    const DWORD self = GetCurrentProcessId();
    // Someone made a folder, with a script in it, and a file under the first two names first.
    const std::wstring planted = ScriptFolderPath(self, kFirstNumber);
    const std::wstring plantedFile = ScriptFolderPath(self, kFirstNumber + 1);
    ASSERT_TRUE(MakeFolder(planted));
    ASSERT_TRUE(MakeFile(planted + L"\\Kbx$Uninstall1.bat", "planted"));
    ASSERT_TRUE(MakeFile(plantedFile, "planted"));

    const FolderNumberSource previous = ReplaceFolderNumberSource(CountingNumbers);
    std::wstring made;
    const bool madeOne = MakeScriptFolder(made);
    ReplaceFolderNumberSource(previous);

    ASSERT_TRUE(madeOne);
    EXPECT_EQ(ScriptFolderPath(self, kFirstNumber + 2), made);
    EXPECT_EQ("planted", harness::ReadFileBytes(planted + L"\\Kbx$Uninstall1.bat"));
    EXPECT_EQ("planted", harness::ReadFileBytes(plantedFile));
    EXPECT_TRUE(RemoveDirectoryW(made.c_str()));
    DeleteFileW((planted + L"\\Kbx$Uninstall1.bat").c_str());
    RemoveDirectoryW(planted.c_str());
    DeleteFileW(plantedFile.c_str());
}

// Read back from the descriptor itself: Wine gives files no access list of their own.
TEST(ScriptFolder, BelongsToTheAdministratorsWhoAloneMayChangeIt)
{
    UniqueLocalMemory descriptor = RestrictedFolderSecurity();
    ASSERT_TRUE(descriptor.valid());
    PSID owner = nullptr;
    BOOL defaulted = TRUE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted));
    EXPECT_EQ(L"S-1-5-32-544", SidText(owner)) << "owned by the administrators, whoever made it";

    const AccessList list = AccessListOf(descriptor.get());
    ASSERT_TRUE(list.read);
    EXPECT_TRUE(list.protectedList) << "an entry inherited from the parent would let others in";
    EXPECT_TRUE(OnlyAdministratorsMayChange(list));
    // The owner's implicit rights (changing the list) are limited to reading it.
    bool ownerRights = false;
    for (const AccessEntry& entry : list.entries) {
        if (entry.sid != L"S-1-3-4") continue;
        ownerRights = true;
        EXPECT_EQ(static_cast<ACCESS_MASK>(READ_CONTROL), entry.mask);
    }
    EXPECT_TRUE(ownerRights);
    // Everything made in it, files and folders, is as closed, and the folder itself too.
    for (const AccessEntry& entry : list.entries) {
        EXPECT_EQ(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                  entry.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE))
            << harness::ToUtf8(entry.sid);
    }
}

// As the system reports the folder made. Wine keeps no access list, but reports one from what it
// kept of the list given, in which the account that made the folder has what the administrators
// have.
TEST(ScriptFolder, NobodyElseIsLetIn)
{
    const std::wstring own = OwnAccountSid();
    ASSERT_FALSE(own.empty());
    const std::wstring folder = harness::FreshFolder(L"unit-let-in") + L"\\own";
    ASSERT_TRUE(CreateRestrictedFolder(folder));
    const AccessList list = ReadAccessList(folder);
    ASSERT_TRUE(list.read);
    for (const AccessEntry& entry : list.entries) {
        if (entry.type != ACCESS_ALLOWED_ACE_TYPE) continue;
        const bool ours = entry.sid == L"S-1-5-18" || entry.sid == L"S-1-5-32-544" || entry.sid == own ||
                          (entry.sid == L"S-1-3-4" && entry.mask == READ_CONTROL);
        EXPECT_TRUE(ours) << harness::ToUtf8(entry.sid) << " may " << std::hex << entry.mask;
    }
}

TEST(LeftoverScriptFolders, OnlyFoldersOfOursFromEndedRunsGo)
{
    EndedProcess ended;
    ASSERT_TRUE(ended.Ended());
    RunningProcess running;
    ASSERT_NE(0u, running.Id());
    const std::wstring temp = harness::UninstallScriptsFolder();
    const std::wstring prefix = temp + L"\\Kbx$Uninstall";
    const std::wstring gone = prefix + std::to_wstring(ended.Id()) + L".77";
    ASSERT_TRUE(MakeFolder(gone));
    ASSERT_TRUE(MakeFile(gone + L"\\Kbx$Uninstall1.bat", "script"));
    ASSERT_TRUE(MakeFolder(gone + L"\\inner"));
    ASSERT_TRUE(MakeFile(gone + L"\\inner\\Uninstall.exe", "tool"));

    struct Kept {
        std::wstring path;
        bool folder;
    } kept[] = {
        {prefix + std::to_wstring(running.Id()) + L".78", true},  // its run is still at work
        {prefix + std::to_wstring(ended.Id()) + L".79", false},            // a file
        {prefix + std::to_wstring(ended.Id()) + L".7x", true},             // not of our name form
        {prefix + std::to_wstring(ended.Id()), true},
        {prefix + L"." + std::to_wstring(ended.Id()), true},
        {prefix + std::to_wstring(ended.Id()) + L".80.bat", true},
    };
    for (const Kept& entry : kept) {
        ASSERT_TRUE(entry.folder ? MakeFolder(entry.path) && MakeFile(entry.path + L"\\file", "other")
                                 : MakeFile(entry.path, "other"))
            << harness::ToUtf8(entry.path);
    }

    RemoveLeftoverScriptFolders();

    EXPECT_FALSE(Exists(gone));
    for (const Kept& entry : kept) {
        EXPECT_EQ("other", harness::ReadFileBytes(entry.folder ? entry.path + L"\\file" : entry.path))
            << harness::ToUtf8(entry.path);
        if (entry.folder) DeleteFileW((entry.path + L"\\file").c_str());
        entry.folder ? RemoveDirectoryW(entry.path.c_str()) : DeleteFileW(entry.path.c_str());
    }
}

// Every folder in a Wine prefix reports the account of its maker as owner; other owners are read
// from their identifiers.
TEST(LeftoverScriptFolders, OnlyAdministratorsAndSystemCountAsMakers)
{
    const std::wstring ownAccount = OwnAccountSid();
    ASSERT_FALSE(ownAccount.empty());
    struct Case {
        std::wstring sid;
        bool maker;
    } cases[] = {
        {L"S-1-5-32-544", true},  // the administrators
        {L"S-1-5-18", true},      // SYSTEM
        {ownAccount, true},       // this run's account, an administrator's
        {L"S-1-5-32-545", false},  // the users
        {L"S-1-1-0", false},       // everyone
        {L"S-1-5-11", false},      // any signed-in account
        {L"S-1-3-0", false},       // the creator owner placeholder
        {L"S-1-5-21-1004336348-1177238915-682003330-1001", false},  // another account
    };
    for (const Case& c : cases) {
        PSID sid = nullptr;
        ASSERT_TRUE(ConvertStringSidToSidW(c.sid.c_str(), &sid)) << harness::ToUtf8(c.sid);
        EXPECT_EQ(c.maker, OwnerMakesScriptFolders(sid)) << harness::ToUtf8(c.sid);
        LocalFree(sid);
    }
}
