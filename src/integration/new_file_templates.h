#pragma once
// The shell's New-menu entries for the product's own archive type and for ZIP: an empty archive
// file kept in the program's folder and named by the extension's "ShellNew" key. A previous owner's
// entry is remembered as text ("ShellNew" of the extension's backup key) and given back from it.

#include <cstddef>
#include <string>

// Template file names and their exact contents.
extern const wchar_t kKbxTemplateName[];
extern const wchar_t kZipTemplateName[];
extern const unsigned char kKbxTemplateBytes[24];
extern const unsigned char kZipTemplateBytes[22];

// Whether the entry is wanted; reads the user's "NewKBX" and "NewZIP" switches on every call.
bool NewFileTemplateWanted(bool shellExt, bool isKbx, bool isZip);

// The extension's current entry as the text to remember: the template path of "FileName", "*" for
// an entry that only creates an empty file ("NullFile"), or empty when there is none.
std::wstring ReadNewFileTemplate(const std::wstring& extension);

// Replaces the extension's entry with our template, writing the template file when it is missing
// or has the wrong size.
void InstallNewFileTemplate(const std::wstring& extension, bool isKbx);

// Gives the remembered entry back; when the extension had no key before, or no entry, the "ShellNew"
// key goes (unless something else was added below it).
void RestoreNewFileTemplate(const std::wstring& extension, bool existed);
