#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/path.h"
#include "fs/system_library.h"
#include "harness/tool_install.h"
#include "util/dll_search.h"
#include "util/unique_resource.h"

namespace {

// A library of our own planted in a fresh folder, which then becomes the current folder.
std::wstring PlantProbeLibrary()
{
    std::wstring source = harness::PathFromEnvironment(L"KORVID_PROBE_DLL");
    if (source.empty()) return std::wstring();
    std::wstring folder = harness::FreshFolder(L"planted");
    if (!CopyFileW(source.c_str(), JoinPath(folder, L"korvidprobe.dll").c_str(), FALSE)) return std::wstring();
    return folder;
}

}  // namespace

TEST(SystemLibrary, LoadsFromTheSystemFolderOnly)
{
    std::wstring folder = PlantProbeLibrary();
    ASSERT_FALSE(folder.empty());
    std::wstring previous;
    ASSERT_TRUE(CurrentFolder(previous));
    ASSERT_TRUE(SetCurrentFolder(folder));

    UniqueModule richEdit(LoadSystemLibrary(L"riched20.dll"));
    EXPECT_TRUE(richEdit.valid());
    UniqueModule help(LoadSystemLibrary(L"hhctrl.ocx"));
    EXPECT_TRUE(help.valid());
    // Present in the current folder, absent from the system folder: no fallback to the search order.
    UniqueModule planted(LoadSystemLibrary(L"korvidprobe.dll"));
    EXPECT_FALSE(planted.valid());

    SetCurrentFolder(previous);
}

TEST(DllSearch, HardeningTakesTheCurrentFolderOutOfTheSearch)
{
    std::wstring folder = PlantProbeLibrary();
    ASSERT_FALSE(folder.empty());
    std::wstring previous;
    ASSERT_TRUE(CurrentFolder(previous));
    ASSERT_TRUE(SetCurrentFolder(folder));

    {
        UniqueModule before(LoadLibraryW(L"korvidprobe.dll"));
        EXPECT_TRUE(before.valid()) << "the planted library should load before hardening";
    }
    HardenDllSearch();
    UniqueModule after(LoadLibraryW(L"korvidprobe.dll"));
    EXPECT_FALSE(after.valid());
    // System libraries still load by name.
    UniqueModule system(LoadLibraryW(L"version.dll"));
    EXPECT_TRUE(system.valid());

    SetCurrentFolder(previous);
}
