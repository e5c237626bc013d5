/*
 * A gtest environment sets Wine's override for the menu builder to an empty string, which disables
 * it, for the whole run; at TearDown it destroys the SavedRegistryValue that holds the earlier
 * setting.
 */
#include "harness/menu_builder.h"

#include <gtest/gtest.h>

#include <memory>

#include "harness/saved_registry_value.h"

namespace harness {

namespace {

class NoMenuBuilder : public testing::Environment {
public:
    void SetUp() override
    {
        saved_ = std::make_unique<SavedRegistryValue>(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides",
                                                      L"winemenubuilder.exe");
        saved_->SetString(L"");
    }
    void TearDown() override { saved_.reset(); }

private:
    std::unique_ptr<SavedRegistryValue> saved_;
};

}  // namespace

bool KeepMenuBuilderOff()
{
    // gtest owns the environment; returning true lets the call initialize a namespace-scope
    // constant.
    testing::AddGlobalTestEnvironment(new NoMenuBuilder);
    return true;
}

}  // namespace harness
