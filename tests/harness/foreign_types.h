#pragma once
// The archive types of a machine where other programs own them, as the association tests, the round
// trips and the association benchmark set them up under the classes root: extension keys naming their class
// (with a content type and an "open with" list), class keys with an icon and an open command, some
// with a New-menu entry, some classes without a key of their own, some extensions with no key.

#include <cstddef>
#include <string>

namespace foreign_types {

struct ForeignType {
    const wchar_t* extension;
    const wchar_t* className;  // nullptr: the extension has no key at all
    bool classKey;             // the class has a key with DefaultIcon and shell\open\command
    const wchar_t* shellNew;   // nullptr: no New-menu entry; empty: "NullFile"; else "FileName"
};

extern const ForeignType kForeignTypes[];
extern const size_t kForeignTypeCount;

// Writes every type, the classes opening files with "<ownerProgram>" "%1". Extension and class keys
// of the same names are replaced.
bool InstallForeignTypes(const std::wstring& ownerProgram);
// Removes every key InstallForeignTypes writes.
void RemoveForeignTypes();

}  // namespace foreign_types
