/*
 * Gives a test a registry key that refuses value and subkey writes, and puts the key's own access
 * list back afterwards. The constructor opens or creates the key with only the rights needed to
 * read and replace its access list, saves that list and installs a refusing one. The destructor
 * writes the saved list back.
 */
#include "harness/refused_key.h"

#include <sddl.h>

namespace harness {

RefusedKey::RefusedKey(HKEY root, const std::wstring& path)
{
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, key_.put(), nullptr);
    DWORD size = 0;
    RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    // The first call only learns the size. If this read fails nothing is saved, and the destructor
    // then leaves the refusing list in place.
    if (RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS) saved_.clear();
    PSECURITY_DESCRIPTOR refusing = nullptr;
    // Denied: KEY_SET_VALUE | KEY_CREATE_SUB_KEY; everything else allowed.
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;0x0006;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                             &refusing, nullptr)) {
        // refused() reports true only when the refusing list was actually written to the key.
        refused_ = RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, refusing) == ERROR_SUCCESS;
        LocalFree(refusing);
    }
}

RefusedKey::~RefusedKey()
{
    if (!saved_.empty()) RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, saved_.data());
}

}  // namespace harness
