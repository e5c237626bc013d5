/*
 * Redirects one function imported by the main executable by rewriting its slot in the import
 * address table. The constructor walks the loaded image's import descriptors and matches the
 * function by name. It then saves the address held in the slot and writes the replacement; the
 * destructor writes the saved address back.
 */
#include "harness/import_patch.h"

#include <windows.h>

#include <cstring>

namespace harness {

namespace {

template <typename T>
T* At(BYTE* base, DWORD offset)
{
    return reinterpret_cast<T*>(base + offset);
}

// The program's import address table entry of the function, or null.
void** FindImportSlot(const char* functionName)
{
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    IMAGE_NT_HEADERS* headers = At<IMAGE_NT_HEADERS>(base, reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (IMAGE_IMPORT_DESCRIPTOR* library = At<IMAGE_IMPORT_DESCRIPTOR>(base, imports.VirtualAddress);
         library->Name != 0; ++library) {
        if (library->OriginalFirstThunk == 0) continue;  // no names to go by
        IMAGE_THUNK_DATA* names = At<IMAGE_THUNK_DATA>(base, library->OriginalFirstThunk);
        IMAGE_THUNK_DATA* addresses = At<IMAGE_THUNK_DATA>(base, library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            // Imports by ordinal carry no name to compare, so they are skipped.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = At<IMAGE_IMPORT_BY_NAME>(base, static_cast<DWORD>(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), functionName) == 0) {
                return reinterpret_cast<void**>(&addresses->u1.Function);
            }
        }
    }
    return nullptr;
}

void WriteSlot(void** slot, void* value)
{
    DWORD protection = 0;
    // The table may sit on read-only pages, so the slot is written only when write access could be
    // granted, and the old protection is put back afterwards.
    if (!VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection)) return;
    *slot = value;
    VirtualProtect(slot, sizeof(*slot), protection, &protection);
}

}  // namespace

ImportPatch::ImportPatch(const char* functionName, void* replacement)
{
    slot_ = FindImportSlot(functionName);
    // No slot found: nothing is saved or written, Applied() reports false and the destructor does
    // nothing.
    if (slot_ == nullptr) return;
    original_ = *slot_;
    WriteSlot(slot_, replacement);
}

ImportPatch::~ImportPatch()
{
    if (slot_ != nullptr) WriteSlot(slot_, original_);
}

}  // namespace harness
