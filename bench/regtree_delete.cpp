// DeleteKeyTree on a tree of about 10,000 keys next to the system's RegDeleteTreeW on the same tree
// in the same run. Prints regtree_delete_ratio (ours over the system's).

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/unique_resource.h"
#include "support/bench_timing.h"

namespace {

// Deleting the parent at the end uses RegDeleteKeyW, which fails on a key with subkeys, so other
// keys under it are left in place.
const wchar_t kTreeParent[] = L"Software\\Korvid";
const wchar_t kTreeName[] = L"BenchTree";

// RegCreateKeyExW also creates any missing parents of the path. Only the leaf gets the DWORD value
// "v" = 1.
void CreateKey(const std::wstring& path)
{
    UniqueHkey key;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr);
    DWORD one = 1;
    RegSetValueExW(key.get(), L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
}

// 10 + 100 + 9,900 keys below the tree's top: wide at the bottom, as uninstall trees are.
void BuildTree()
{
    // Only leaves are named in the loop: each branch and twig key comes into being with its first
    // leaf and holds no value.
    const std::wstring top = std::wstring(kTreeParent) + L"\\" + kTreeName;
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 99; ++c) {
                CreateKey(top + L"\\branch" + std::to_wstring(a) + L"\\twig" + std::to_wstring(b) + L"\\leaf" +
                          std::to_wstring(c));
            }
        }
    }
}

bool TreeExists()
{
    UniqueHkey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kTreeParent) + L"\\" + kTreeName).c_str(), 0, KEY_READ,
                         key.put()) == ERROR_SUCCESS;
}

}  // namespace

int wmain()
{
    // This check runs before the registry is touched.
    if (GetSettingsStore().IsPortable()) {
        std::fprintf(stderr, "a settings file beside the benchmark would take the deletions\n");
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> system;
    for (int round = 0; round < 3; ++round) {
        BuildTree();
        double start = Now();
        DeleteKeyTree(HKEY_CURRENT_USER, kTreeName);
        ours.push_back(Now() - start);
        // A tree that survives either deletion makes the run exit with 1 and print nothing.
        if (TreeExists()) return 1;

        BuildTree();
        UniqueHkey parent;
        // Only the RegDeleteTreeW call is timed, not the opening of the parent. Given a subkey
        // name, that call deletes the subkey itself as well.
        RegOpenKeyExW(HKEY_CURRENT_USER, kTreeParent, 0, KEY_ALL_ACCESS, parent.put());
        start = Now();
        RegDeleteTreeW(parent.get(), kTreeName);
        system.push_back(Now() - start);
        if (TreeExists()) return 1;
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, kTreeParent);
    std::printf("regtree_delete_ms: %.1f\nregdeletetree_ms: %.1f\n", Median(ours) * 1000, Median(system) * 1000);
    // Three rounds give three samples, and Median takes the middle one. A result of 120 ms over 80
    // ms prints 1.50.
    std::printf("regtree_delete_ratio: %.2f\n", Median(ours) / Median(system));
    return 0;
}
