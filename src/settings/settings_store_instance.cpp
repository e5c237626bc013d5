#include "settings/settings_store.h"

namespace {

// Destroyed after the entry point returns, which saves the file of a portable run.
std::unique_ptr<SettingsStore> theStore;

}  // namespace

SettingsStore& GetSettingsStore()
{
    if (!theStore) theStore.reset(new SettingsStore());
    return *theStore;
}

std::unique_ptr<SettingsStore> ReplaceSettingsStore(std::unique_ptr<SettingsStore> store)
{
    if (!store) store.reset(new SettingsStore());
    theStore.swap(store);
    return store;
}
