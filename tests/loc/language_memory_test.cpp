// Memory running out while the language file is read: the table stays empty and every text comes
// from the program's own resources. Wine grants every allocation a test could ask for (job memory
// limits are not enforced), so this program's allocator fails one chosen allocation instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "loc/language_table.h"
#include "loc/message_lookup.h"
#include "loc_test_files.h"
#include "resource_ids.h"

namespace {

long g_allocationsBeforeFailure = 0;  // 0: every allocation succeeds
bool g_failed = false;

void* Allocate(std::size_t size)
{
    if (g_allocationsBeforeFailure > 0 && --g_allocationsBeforeFailure == 0) {
        g_failed = true;
        throw std::bad_alloc();
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

std::wstring OwnText(unsigned id)
{
    wchar_t text[256];
    return LoadMessageText(id, text, 256);
}

void LoadFailingAllocation(const std::wstring& path, long allocation)
{
    GetLanguageTable() = LanguageTable();
    g_failed = false;
    g_allocationsBeforeFailure = allocation;
    GetLanguageTable().Load(path);
    g_allocationsBeforeFailure = 0;
}

}  // namespace

TEST(LanguageMemory, EachFailedAllocationOfTheLoadLeavesAnEmptyTable)
{
    const std::wstring english = OwnText(IDS_UNINSTALLKBX);
    ASSERT_FALSE(english.empty());
    for (const bool wide : {true, false}) {
        ScratchFolder folder;
        const std::wstring path = folder.File(L"uninstall.lng");
        const std::wstring body = L"***messages***\r\n:DIALOG SETUPDLG\r\nCAPTION Einrichtung\r\n:STRINGS\r\n"
                                  L"IDS_UNINSTALLKBX Korvid entfernen\r\nIDS_UNINSTTITLE Titel\r\n";
        ASSERT_TRUE(WriteBytes(path, wide ? Utf16Bytes(body) : AsciiBytes(body)));
        long allocation = 1;
        for (;; ++allocation) {
            LoadFailingAllocation(path, allocation);
            if (!g_failed) break;  // the load needed fewer allocations: every one has failed once
            EXPECT_FALSE(GetLanguageTable().HasEntries()) << "allocation " << allocation << (wide ? " (UTF-16)" : "");
            EXPECT_EQ(english, OwnText(IDS_UNINSTALLKBX)) << "allocation " << allocation;
        }
        EXPECT_GT(allocation, 3) << "the load allocates its buffers, entries and index";
        EXPECT_EQ(L"Korvid entfernen", OwnText(IDS_UNINSTALLKBX));
    }
    GetLanguageTable() = LanguageTable();
}
