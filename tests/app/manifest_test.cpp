// The manifest built into the tool: which DPI awareness Windows gives it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness/tool_install.h"
#include "util/unique_resource.h"

namespace {

std::string ManifestOf(const std::wstring& program)
{
    UniqueModule module(LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return std::string();
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (!found) return std::string();
    HGLOBAL loaded = LoadResource(module.get(), found);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes ? std::string(bytes, SizeofResource(module.get(), found)) : std::string();
}

// The text of the first element of that name, blanks around it removed; "<absent>" without one.
std::string ElementText(const std::string& xml, const std::string& name)
{
    size_t open = xml.find("<" + name + " ");
    if (open == std::string::npos) open = xml.find("<" + name + ">");
    if (open == std::string::npos) return "<absent>";
    size_t start = xml.find('>', open) + 1;
    size_t end = xml.find("</" + name + ">", start);
    if (end == std::string::npos) return "<unclosed>";
    std::string text = xml.substr(start, end - start);
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

// The bold heading font and the translated dialog sizes are worked out once, at the system DPI,
// so the tool must not claim to follow each monitor's DPI.
TEST(Manifest, DeclaresSystemDpiAwareness)
{
    const std::string manifest = ManifestOf(harness::BuiltToolPath());
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ("true", ElementText(manifest, "dpiAware"));
    EXPECT_EQ("system", ElementText(manifest, "dpiAwareness"));
    EXPECT_EQ(std::string::npos, manifest.find("PerMonitor"));
}
