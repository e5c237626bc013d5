#pragma once
// The 18 archive types the archiver can open, in the fixed order that the options record, the
// settings and the setup dialog share.

#include <cstddef>
#include <string>
#include <vector>

// The New-menu entry that comes with a type: the product's own empty archive, an empty ZIP, or none.
enum class TemplateKind { None, Kbx, Zip };

// Whether the shell extension is wanted; the New-menu entries come with it.
enum class ShellExtension { Off, On };

struct ArchiveType {
    const wchar_t* primaryExtension;  // names the type's settings key, e.g. ".gz"
    const wchar_t* extensionGroup;    // every extension associated for the type, e.g. ".gz.tgz"
    int boxId;                        // check box of the setup dialog
    const char* languageKey;          // language-file key of that box
    TemplateKind newFileTemplate;
};

const size_t kArchiveTypeCount = 18;
const size_t kKbxTypeIndex = 0;  // the product's own type
const size_t kZipTypeIndex = 1;
const size_t kJarTypeIndex = 11;
const size_t kIsoTypeIndex = 12;

extern const ArchiveType kArchiveTypeTable[kArchiveTypeCount];

// The key below the user's product key that holds the setup's choice for a type (named by its
// primary extension) and what was saved about an extension's previous owner: "Setup\.gz".
std::wstring ExtensionSetupKey(const std::wstring& extension);

// The single extensions of a group, in order: each begins at a "." and runs up to the next one
// (".bz2.tbz2" gives ".bz2" and ".tbz2"); at most 49 characters of each are used.
std::vector<std::wstring> SplitExtensionGroup(const std::wstring& group);
