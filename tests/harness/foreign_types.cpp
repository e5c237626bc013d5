/*
 * Writes and removes keys under the classes root for a fixed table of archive types owned by other
 * programs. InstallForeignTypes first removes every key the table names, then writes each entry.
 * For each entry it sets the extension's default value to the class, a content type and an
 * OpenWithProgids entry, optionally a ShellNew entry, and, when the class has a key, the class
 * description, icon and open command. RemoveForeignTypes deletes each extension's tree and each
 * named class's tree; for a shared class, the second deletion finds nothing and returns at once.
 */
#include "harness/foreign_types.h"

#include <windows.h>

#include "util/unique_resource.h"

namespace foreign_types {

// Every extension of the 18 archive types and ".rev"; several classes are shared by two extensions.
const ForeignType kForeignTypes[] = {
    {L".kbx", L"OtherArc.kbx", true, nullptr},
    {L".zip", L"CompressedFolder", true, L""},
    {L".cab", L"CABFolder", true, nullptr},
    {L".arj", L"OtherArc.arj", true, nullptr},
    {L".lz", L"OtherArc.lz", true, L"C:\\Program Files\\OtherArc\\empty.lz"},
    {L".tlz", nullptr, false, nullptr},
    {L".lzh", L"OtherArc.lzh", true, nullptr},
    {L".lha", L"OtherArc.lzh", true, nullptr},
    {L".7z", L"PackTool.7z", true, nullptr},
    {L".tar", L"PackTool.tar", true, L""},
    {L".gz", L"PackTool.gz", true, nullptr},
    {L".tgz", L"PackTool.gz", true, nullptr},
    {L".uue", L"MailTool.uue", false, nullptr},
    {L".xxe", nullptr, false, nullptr},
    {L".uu", L"MailTool.uue", false, nullptr},
    {L".bz2", L"PackTool.bz2", true, nullptr},
    {L".tbz2", L"PackTool.bz2", true, nullptr},
    {L".bz", nullptr, false, nullptr},
    {L".tbz", L"PackTool.bz2", true, nullptr},
    {L".jar", L"JavaRuntime.jar", true, nullptr},
    {L".iso", L"DiscViewer.iso", true, nullptr},
    {L".z", L"PackTool.z", true, nullptr},
    {L".taz", nullptr, false, nullptr},
    {L".xz", L"PackTool.xz", true, nullptr},
    {L".txz", L"PackTool.xz", true, nullptr},
    {L".zipx", L"PackTool.zipx", true, nullptr},
    {L".zst", L"PackTool.zst", true, nullptr},
    {L".tzst", L"PackTool.zst", true, nullptr},
    {L".001", L"SplitJoin.001", false, nullptr},
    {L".rev", L"ParityTool.rev", true, nullptr},
};
// Counted from the array's size (30 rows here), so adding a row needs no other change.
const size_t kForeignTypeCount = sizeof(kForeignTypes) / sizeof(kForeignTypes[0]);

namespace {

bool SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    // The byte size includes the terminating null: "PackTool.7z" (11 characters) is written as 24
    // bytes.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetEmpty(const std::wstring& key, const wchar_t* name)
{
    // A REG_NONE value with no data, because OpenWithProgids lists a class by value name alone.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_NONE, nullptr, 0) == ERROR_SUCCESS;
}

void DeleteTree(const std::wstring& path)
{
    {
        UniqueHkey key;
        // The subtree is cleared through this handle, which closes at the end of the block before
        // the key itself is deleted; a key that cannot be opened is left as it is.
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) return;
        RegDeleteTreeW(key.get(), nullptr);
    }
    RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
}

bool InstallType(const ForeignType& type, const std::wstring& ownerProgram)
{
    // An extension without a class gets no key at all, so there is nothing to write.
    if (!type.className) return true;
    const std::wstring extension = type.extension;
    const std::wstring className = type.className;
    // The content type takes the extension without its dot, e.g. ".7z" gives "application/x-7z";
    // the && chain stops at the first write that fails.
    bool ok = SetString(extension, nullptr, className) &&
              SetString(extension, L"Content Type", L"application/x-" + extension.substr(1)) &&
              SetEmpty(extension + L"\\OpenWithProgids", className.c_str());
    if (type.shellNew) {
        // An empty shellNew string gives an empty new file (NullFile); any other string is the
        // template's path (FileName).
        ok = ok && (type.shellNew[0] == 0 ? SetString(extension + L"\\ShellNew", L"NullFile", L"")
                                          : SetString(extension + L"\\ShellNew", L"FileName", type.shellNew));
    }
    if (type.classKey) {
        // The icon is the owner program's resource at index 2, and the open command quotes both
        // the program and "%1".
        ok = ok && SetString(className, nullptr, className + L" file") &&
             SetString(className + L"\\DefaultIcon", nullptr, ownerProgram + L",2") &&
             SetString(className + L"\\shell\\open\\command", nullptr, L"\"" + ownerProgram + L"\" \"%1\"");
    }
    return ok;
}

}  // namespace

bool InstallForeignTypes(const std::wstring& ownerProgram)
{
    RemoveForeignTypes();
    bool ok = true;
    // InstallType runs before "&& ok" so a failed type does not stop the later ones; the result is
    // false if any of them failed.
    for (size_t i = 0; i < kForeignTypeCount; ++i) ok = InstallType(kForeignTypes[i], ownerProgram) && ok;
    return ok;
}

void RemoveForeignTypes()
{
    for (size_t i = 0; i < kForeignTypeCount; ++i) {
        DeleteTree(kForeignTypes[i].extension);
        if (kForeignTypes[i].className) DeleteTree(kForeignTypes[i].className);
    }
}

}  // namespace foreign_types
