#pragma once
// Test support for the association tests: raw registry access that bypasses the code under test, a
// fixture that starts and ends with no product settings, no portable settings file and none of our
// classes, and a full text export of the registry parts setup may touch.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/product_registry.h"
#include "integration/archive_types.h"

namespace assoc_test {

using harness::KeyExists;
bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name);
// The value's text, or "<missing>".
std::wstring RawString(HKEY root, const std::wstring& path, const std::wstring& name);
// The value as a DWORD, or 0xDEADBEEF when it is missing.
DWORD RawDword(HKEY root, const std::wstring& path, const std::wstring& name);
void RawSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value);
void RawSetDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value);
void RawCreateKey(HKEY root, const std::wstring& path);
void RawDeleteTree(HKEY root, const std::wstring& path);

// The saved state of an extension under the user's product key.
std::wstring BackupKey(const std::wstring& extension);
// The New-menu entry of a type that is the product's own (isKbx), ZIP (isZip) or neither.
inline TemplateKind KindOf(bool isKbx, bool isZip)
{
    return isKbx ? TemplateKind::Kbx : isZip ? TemplateKind::Zip : TemplateKind::None;
}

std::wstring BesideExecutable(const std::wstring& name);
std::string ReadBytes(const std::wstring& path);

// Every key and value below the classes root and the user's and the machine's Software keys,
// except the product's own keys, one sorted line each.
std::vector<std::wstring> ExportRegistry();
// The same for one key of the classes root and everything below it: quicker, for tests that change
// only that key.
std::vector<std::wstring> ExportExtension(const std::wstring& extension);
// The lines only one side has, marked "-" (before) or "+" (after), for a readable failure.
std::wstring ExportDifference(const std::vector<std::wstring>& before, const std::vector<std::wstring>& after);

class CleanAssociationsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Discards the process-wide settings store (saving what it holds, as at exit).
    static void FreshStore();
    // Extensions the test uses; removed from the classes root at the start and the end.
    void UseExtensions(const std::vector<std::wstring>& extensions);

private:
    void RemoveEverything();
    std::vector<std::wstring> extensions_;
};

}  // namespace assoc_test
