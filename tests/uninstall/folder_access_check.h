#pragma once
// Reads back the access list of a file or folder, entry by entry, for the tests of the uninstall
// script's own folder.

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

struct AccessEntry {
    std::wstring sid;  // "S-1-5-18" and so on
    ACCESS_MASK mask;
    BYTE type;
    BYTE flags;
};

struct AccessList {
    bool read = false;
    bool protectedList = false;  // nothing inherited from the parent
    std::vector<AccessEntry> entries;
};

inline AccessList AccessListOf(PSECURITY_DESCRIPTOR descriptor)
{
    AccessList list;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    if (!descriptor || !GetSecurityDescriptorControl(descriptor, &control, &revision) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted))
        return list;
    list.read = true;
    list.protectedList = (control & SE_DACL_PROTECTED) != 0;
    if (!present || !acl) return list;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(acl, i, &ace)) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        AccessEntry entry{L"", allowed->Mask, allowed->Header.AceType, allowed->Header.AceFlags};
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<PSID>(&allowed->SidStart), &text)) {
            entry.sid = text;
            LocalFree(text);
        }
        list.entries.push_back(entry);
    }
    return list;
}

inline AccessList ReadAccessList(const std::wstring& path)
{
    DWORD needed = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) return AccessList();
    std::vector<BYTE> buffer(needed);
    auto* descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer.data());
    if (!GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor, needed, &needed)) return AccessList();
    return AccessListOf(descriptor);
}

// Whether the file system under the folder keeps the access lists given to its entries (Wine's does
// not: it answers with a list of its own).
inline bool KeepsAccessLists(const std::wstring& folder)
{
    const std::wstring probe = folder + L"\\access-probe";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;SY)", SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    bool made = CreateDirectoryW(probe.c_str(), &attributes) != FALSE;
    LocalFree(descriptor);
    if (!made) return false;
    const AccessList list = ReadAccessList(probe);
    RemoveDirectoryW(probe.c_str());
    return list.protectedList && list.entries.size() == 1;
}

// Only SYSTEM and the administrators may change the entry; the access allowed to anyone else (the
// owner's implicit rights included) is at most reading its access list.
inline bool OnlyAdministratorsMayChange(const AccessList& list)
{
    if (!list.read) return false;
    bool system = false;
    bool administrators = false;
    for (const AccessEntry& entry : list.entries) {
        if (entry.type != ACCESS_ALLOWED_ACE_TYPE) return false;
        const bool full = (entry.mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
        if (entry.sid == L"S-1-5-18") {
            system = full;
        } else if (entry.sid == L"S-1-5-32-544") {
            administrators = full;
        } else if ((entry.mask & ~static_cast<ACCESS_MASK>(READ_CONTROL)) != 0) {
            return false;
        }
    }
    return system && administrators;
}
