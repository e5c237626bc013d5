#include "integration/associations.h"

#include <windows.h>
#include <shlobj.h>

#include "fs/path.h"
#include "integration/new_file_templates.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/registry_access.h"
#include "util/text_compare.h"

namespace {

const wchar_t kArchiveClass[] = L"Korvid";
const wchar_t kZipClass[] = L"Korvid.ZIP";
const wchar_t kVolumeClass[] = L"Korvid.REV";
const wchar_t kVolumeExtension[] = L".rev";
// A class name longer than this does not read, and so does not count as ours.
const size_t kClassNameCapacity = 80;

bool SameText(const std::wstring& left, const wchar_t* right) { return CompareTextNoCase(left.c_str(), right) == 0; }

bool NamesProductClass(const std::wstring& className)
{
    return SameText(className, kArchiveClass) || SameText(className, kZipClass) || SameText(className, kVolumeClass);
}

std::wstring CurrentClass(const std::wstring& extension)
{
    std::wstring className;
    ReadStringValue(HKEY_CLASSES_ROOT, extension, L"", className, L"");
    return className;
}

// Remembers what the extension was before the archiver takes it; called only while it is not ours,
// so the first owner is never overwritten by a repeated setup.
void SavePreviousOwner(const std::wstring& extension, bool withTemplate)
{
    const std::wstring previous = CurrentClass(extension);
    const std::wstring previousTemplate = withTemplate ? ReadNewFileTemplate(extension) : std::wstring();
    const bool existed = ClassesKeyExists(extension);
    const std::wstring backup = ExtensionSetupKey(extension);
    WriteDwordUser(backup, L"Exist", existed ? 1 : 0);
    WriteStringUser(backup, L"Type", previous);
    if (withTemplate) WriteStringUser(backup, L"ShellNew", previousTemplate);
}

bool PreviouslyExisted(const std::wstring& extension) { return ReadDwordUser(ExtensionSetupKey(extension), L"Exist", 1) != 0; }

void RestorePreviousClass(const std::wstring& extension, bool existed)
{
    std::wstring previous;
    ReadStringValueUser(ExtensionSetupKey(extension), L"Type", previous, L"");
    // A state saved by a damaged earlier run may name our own class, which is about to go.
    if (NamesProductClass(previous)) previous.clear();
    if (existed) {
        WriteString(HKEY_CLASSES_ROOT, extension, L"", previous);
    } else {
        WriteString(HKEY_CLASSES_ROOT, extension, L"", L"");
        DeleteKey(HKEY_CLASSES_ROOT, extension);
    }
}

void WriteIconUnlessSet(const std::wstring& className, const std::wstring& icon)
{
    const std::wstring key = className + L"\\DefaultIcon";
    std::wstring current;
    ReadStringValue(HKEY_CLASSES_ROOT, key, L"", current, L"");
    if (current.empty()) WriteString(HKEY_CLASSES_ROOT, key, L"", icon);
}

void WriteClassName(const wchar_t* className, uint32_t descriptionId)
{
    WriteString(HKEY_CLASSES_ROOT, className, L"", GetMessageText(descriptionId));
}

void WriteOpenCommandAndIcon(const wchar_t* className, const std::wstring& command, const std::wstring& icon)
{
    WriteString(HKEY_CLASSES_ROOT, std::wstring(className) + L"\\shell\\open\\command", L"", command);
    WriteIconUnlessSet(className, icon);
}

}  // namespace

bool IsAssociatedWithProduct(const std::wstring& extension)
{
    wchar_t className[kClassNameCapacity];
    ReadString(HKEY_CLASSES_ROOT, extension, L"", className, kClassNameCapacity, L"");
    return SameText(className, kArchiveClass) || SameText(className, kZipClass);
}

void AssociateExtension(const std::wstring& extension, bool associate, bool shellExt, bool isKbx, bool isZip)
{
    const bool templateWanted = NewFileTemplateWanted(shellExt, isKbx, isZip);
    const bool hasTemplate = isKbx || isZip;
    if (associate) {
        if (!IsAssociatedWithProduct(extension)) SavePreviousOwner(extension, true);
        WriteString(HKEY_CLASSES_ROOT, extension, L"", isZip ? kZipClass : kArchiveClass);
        if (templateWanted && hasTemplate) InstallNewFileTemplate(extension, isKbx);
    }
    if (IsAssociatedWithProduct(extension) && (!associate || !templateWanted)) {
        const bool existed = PreviouslyExisted(extension);
        // The template's key lies below the extension's: it goes first, or the extension's key
        // would still have a subkey when its own removal is tried.
        if (hasTemplate) RestoreNewFileTemplate(extension, existed);
        if (!associate) RestorePreviousClass(extension, existed);
    }
}

void ApplyAssociations(const IntegrationOptions& options)
{
    for (size_t row = 0; row < kArchiveTypeCount; ++row) {
        for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[row].extensionGroup))
            AssociateExtension(extension, options.associate[row], options.shellExt, row == kKbxTypeIndex,
                               row == kZipTypeIndex);
    }
}

bool RegisterAssociationClasses(const std::wstring& archiveIcon, const std::wstring& volumeIcon)
{
    // Without rights to the classes root nothing else would succeed either.
    if (WriteString(HKEY_CLASSES_ROOT, kArchiveClass, L"", GetMessageText(IDS_KORVIDARC)) == ERROR_ACCESS_DENIED)
        return false;

    const std::wstring program = ExecutableSiblingPath(L"Korvid.exe");
    const std::wstring command = L"\"" + program + L"\" \"%1\"";
    const std::wstring archiveIconText = archiveIcon.empty() ? program + L",0" : archiveIcon;
    const std::wstring volumeIconText = volumeIcon.empty() ? program + L",1" : volumeIcon;

    WriteOpenCommandAndIcon(kArchiveClass, command, archiveIconText);
    WriteClassName(kZipClass, IDS_KORVIDZIPARC);
    WriteOpenCommandAndIcon(kZipClass, command, archiveIconText);

    // ".rev" may belong to another program: remember it as for every other extension.
    if (!SameText(CurrentClass(kVolumeExtension), kVolumeClass)) SavePreviousOwner(kVolumeExtension, false);
    WriteString(HKEY_CLASSES_ROOT, kVolumeExtension, L"", kVolumeClass);
    WriteClassName(kVolumeClass, IDS_KBXRECVOL);
    WriteOpenCommandAndIcon(kVolumeClass, command, volumeIconText);

    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return true;
}

void RestoreRevExtension()
{
    if (!SameText(CurrentClass(kVolumeExtension), kVolumeClass)) return;
    RestorePreviousClass(kVolumeExtension, PreviouslyExisted(kVolumeExtension));
}
