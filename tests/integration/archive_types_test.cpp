// Splitting an archive type's extension group into the extensions that are associated one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/archive_types.h"

TEST(ExtensionGroup, SplitsAtEveryDotAndCutsLongExtensions)
{
    const std::wstring longest = L"." + std::wstring(48, L'x');
    struct Case {
        std::wstring group;
        std::vector<std::wstring> extensions;
    } cases[] = {
        {L".bz2.tbz2.bz.tbz", {L".bz2", L".tbz2", L".bz", L".tbz"}},
        {L".kbx", {L".kbx"}},
        {L"", {}},
        {L"zip", {}},  // nothing before the first dot counts
        {L"x.gz.", {L".gz", L"."}},
        {longest + L"yy.z", {longest, L".z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.extensions, SplitExtensionGroup(c.group)) << c.group.size();
}

TEST(ExtensionGroup, EveryTypeHasItsPrimaryExtensionFirst)
{
    for (const ArchiveType& type : kArchiveTypeTable) {
        const std::vector<std::wstring> extensions = SplitExtensionGroup(type.extensionGroup);
        ASSERT_FALSE(extensions.empty());
        EXPECT_EQ(std::wstring(type.primaryExtension), extensions.front());
    }
}
