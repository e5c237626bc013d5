// Setup's associations over the 30 archive-type extensions of a machine where other programs own
// them (the association tests' fixture), and their give-back as the uninstaller does it. Prints
// apply_associations_ms (every type chosen, with the classes) and remove_associations_ms (every
// type given back, ".rev" too, and the classes removed), medians of several rounds.

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness/foreign_types.h"
#include "fs/path.h"
#include "integration/associations.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "support/bench_timing.h"
#include "util/unique_resource.h"

namespace {

const int kRounds = 7;

IntegrationOptions EverythingChosen()
{
    IntegrationOptions options;
    for (bool& flag : options.associate) flag = true;
    options.shellExt = true;
    return options;
}

void RemoveProductKeys()
{
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Korvid", 0, KEY_ALL_ACCESS, key.put()) == ERROR_SUCCESS) {
        RegDeleteTreeW(key.get(), nullptr);
        key.reset();
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Korvid");
    }
}

}  // namespace

int wmain()
{
    if (GetSettingsStore().IsPortable()) {
        std::fprintf(stderr, "a settings file beside the benchmark would take the saved state\n");
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!foreign_types::InstallForeignTypes(L"C:\\Program Files\\Other Archiver\\other.exe")) return 1;
    RemoveProductKeys();

    std::vector<double> apply;
    std::vector<double> remove;
    const IntegrationOptions everything = EverythingChosen();
    for (int round = 0; round < kRounds; ++round) {
        apply.push_back(TimeMilliseconds([&] {
            ApplyAssociations(everything);
            RegisterAssociationClasses(L"", L"");
        }));
        remove.push_back(TimeMilliseconds([] {
            ApplyAssociations(IntegrationOptions{});
            RestoreRevExtension();
            for (const wchar_t* className : {L"Korvid", L"Korvid.ZIP", L"Korvid.REV"})
                DeleteKeyTree(HKEY_CLASSES_ROOT, className);
        }));
        RemoveProductKeys();
    }
    const bool restored = !IsAssociatedWithProduct(L".zip") && !IsAssociatedWithProduct(L".tzst");

    foreign_types::RemoveForeignTypes();
    DeleteFileW(ExecutableSiblingPath(L"kbxnew.dat").c_str());
    DeleteFileW(ExecutableSiblingPath(L"zipnew.dat").c_str());
    CoUninitialize();
    if (!restored) return 1;
    std::printf("apply_associations_ms: %.2f\nremove_associations_ms: %.2f\n", Median(apply), Median(remove));
    return 0;
}
