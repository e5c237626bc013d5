#pragma once
// The shell's New-menu entries for the product's own archive type and for ZIP: an empty archive
// file kept in the program's folder and named by the extension's "ShellNew" key. Another program's
// entry that ours replaces is set aside in the same key, every value with its type and bytes, and
// given back from there; so it survives the loss of the user's settings and a run by another user.
// It is also remembered as text ("ShellNew" of the extension's backup key), which is all that
// installations made before the set-aside copies have.

#include <cstddef>
#include <string>
#include <vector>

#include "integration/archive_types.h"
#include "integration/extension_records.h"
#include "settings/classes_values.h"

// Template file names and their exact contents.
extern const wchar_t kKbxTemplateName[];
extern const wchar_t kZipTemplateName[];
extern const unsigned char kKbxTemplateBytes[24];
extern const unsigned char kZipTemplateBytes[22];

// Whether the entry is wanted: the shell extension is on and the user's switch of the type ("NewKBX"
// or "NewZIP", read on every call that concerns one of the two) is not off; always for other types.
bool NewFileTemplateWanted(ShellExtension shellExt, TemplateKind kind);

// The extension's current entry as the text to remember: the template path of "FileName", "*" for
// an entry that only creates an empty file ("NullFile"), or empty when there is none. False, and
// nothing to remember, when the entry is our own or cannot be read.
bool ReadNewFileTemplate(const std::wstring& extension, std::wstring& text);

// Replaces the extension's entry with our template, writing the template file when it is missing
// or has the wrong size. An entry that could not be given back exactly (one with subkeys, an empty
// key, one that cannot be read, one of whose values cannot be set aside) is left as it is, without
// ours. Copies set aside earlier whose entry of ours is gone are given back first. Our template is
// known by its file name, whichever folder the path names.
void InstallNewFileTemplate(const std::wstring& extension, TemplateKind kind);

// Takes our entry back, whoever owns the extension now, and gives the set-aside entry back (or, for
// an older installation, the one of the extension's record when the extension existed before). A
// value of the same name that another program wrote meanwhile is newer and stays. Nothing happens
// unless the key holds our entry or our set-aside copies; the key goes only when nothing is left
// in it.
void RestoreNewFileTemplate(const std::wstring& extension, const ExtensionRecord& record);

// One set-aside copy and what becomes of it: its original is written back unless a value of that
// name is there (newer, it stays), and the copy goes once its original is back.
struct SetAsideReturn {
    RegistryValue original;
    bool writeBack = false;
    std::wstring copyName;
};

// What RestoreNewFileTemplate will do, decided from the key as it is now and changing nothing: the
// uninstall acts on it, and a preview tells it.
struct TemplateRestorePlan {
    std::wstring key;  // the extension's "ShellNew" key under the classes root
    bool acts = false;  // the key holds our entry or set-aside copies
    bool removeOurs = false;  // our "FileName" goes
    std::vector<SetAsideReturn> setAside;
    // An older installation's remembered entry, written back by name: "FileName" or "NullFile".
    std::wstring rememberedName;
    std::wstring rememberedText;
    bool keyGoes = false;  // nothing is left in the key afterwards: it goes
};
TemplateRestorePlan PlanTemplateRestore(const std::wstring& extension, const ExtensionRecord& record);
void RestoreNewFileTemplate(const TemplateRestorePlan& plan);
