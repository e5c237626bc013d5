#pragma once
// The archiver's product as its installer leaves it (staged by the build in build/sample-product):
// the tool, a stand-in archiver and package installer, both shell extension builds, the package,
// documents, new-file templates, nested folders and Uninstall.lst naming them.

#include <string>

namespace harness {

// The staged product, named by the KORVID_SAMPLE_PRODUCT environment variable.
std::wstring SampleProductSource();
// Copies the staged product into the folder (made with its parents when missing). False when a
// file could not be copied.
bool InstallSampleProduct(const std::wstring& source, const std::wstring& folder);
// A portable installation: Korvid.ini beside the tool with Global\Integration on or off, listed in
// Uninstall.lst as the portable package's installer lists it.
bool MakePortable(const std::wstring& folder, bool integration);
// Files and folders the staged product holds (for a report).
size_t CountProductEntries(const std::wstring& folder, size_t* folders);

}  // namespace harness
