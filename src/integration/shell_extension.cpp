#include "integration/shell_extension.h"

#include <windows.h>

#include <cstddef>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "integration/archive_types.h"
#include "integration/context_menu_package.h"
#include "settings/key_writer.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "util/os_version.h"
#include "util/run_log.h"

namespace {

const wchar_t kClassId32[] = L"{6F2A9C14-3D7C-4E58-B1A0-5C8E27D4F913}";
const wchar_t kClassId64[] = L"{6F2A9C14-3D7B-4E58-B1A0-5C8E27D4F913}";
const wchar_t kApprovedKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kApprovedText[] = L"Korvid shell extension";
const wchar_t kRegisteredApplicationsKey[] = L"\\Software\\RegisteredApplications";
const wchar_t kCapabilitiesKey[] = L"Capabilities";
const wchar_t kFileAssociationsKey[] = L"Capabilities\\FileAssociations";
const uint32_t kFirstDefaultProgramsVersion = 0x600;

// A handler key below the classes root: the prefix is completed with the build's class identifier
// or its handler name, and its default value is empty or the class identifier.
struct HandlerKey {
    const wchar_t* prefix;
    bool namedByClassId;
    bool valueIsClassId;
};

const HandlerKey kPropertySheetKeys[] = {
    {L"Korvid\\shellex\\PropertySheetHandlers\\", true, false},
    {L"Korvid.ZIP\\shellex\\PropertySheetHandlers\\", true, false},
    {L"exefile\\shellex\\PropertySheetHandlers\\", true, false},
};

const wchar_t* const kDropHandlerKeys[] = {L"Korvid\\shellex\\DropHandler", L"Korvid.ZIP\\shellex\\DropHandler"};

const HandlerKey kDragDropKeys[] = {
    {L"Folder\\shellex\\DragDropHandlers\\", false, true},
    {L"Drive\\shellex\\DragDropHandlers\\", false, true},
};

const HandlerKey kContextMenuKeys[] = {
    {L"Korvid\\shellex\\ContextMenuHandlers\\", true, false},
    {L"Korvid.ZIP\\shellex\\ContextMenuHandlers\\", true, false},
    {L"*\\shellex\\ContextMenuHandlers\\", false, true},
    {L"Folder\\shellex\\ContextMenuHandlers\\", false, true},
    {L"lnkfile\\shellex\\ContextMenuHandlers\\", false, true},
};

struct Build {
    const std::wstring& classId;
    const std::wstring& handlerName;

    std::wstring KeyOf(const HandlerKey& key) const
    {
        return key.prefix + (key.namedByClassId ? classId : handlerName);
    }
    std::wstring ValueOf(const HandlerKey& key) const { return key.valueIsClassId ? classId : std::wstring(); }
};

// Each handler key is a change of its own, told as one line; a refused write is told by the
// registry layer with its cause.
template <size_t N>
void WriteHandlerKeys(const HandlerKey (&keys)[N], const Build& build)
{
    for (const HandlerKey& key : keys) {
        const std::wstring name = build.KeyOf(key);
        LogRegistryChange(L"wrote the shell extension's handler", HKEY_CLASSES_ROOT, name, nullptr,
                          WriteString(HKEY_CLASSES_ROOT, name, L"", build.ValueOf(key)));
    }
}

void DeleteHandlerKey(const std::wstring& name)
{
    LogRegistryChange(L"removed the shell extension's handler", HKEY_CLASSES_ROOT, name, nullptr,
                      DeleteKey(HKEY_CLASSES_ROOT, name));
}

template <size_t N>
void DeleteHandlerKeys(const HandlerKey (&keys)[N], const Build& build)
{
    for (const HandlerKey& key : keys) DeleteHandlerKey(build.KeyOf(key));
}

std::wstring ClassKey(const std::wstring& classId) { return L"CLSID\\" + classId; }
std::wstring ServerKey(const std::wstring& classId) { return ClassKey(classId) + L"\\InProcServer32"; }

const wchar_t* ViewText() { return RegistryView() != 0 ? L" (32-bit view)" : L""; }

void DeleteClassKeys(const std::wstring& classId)
{
    const LONG server = DeleteKey(HKEY_CLASSES_ROOT, ServerKey(classId));
    const LONG removed = DeleteKey(HKEY_CLASSES_ROOT, ClassKey(classId));
    // Either key gone is a change; the class key is the one named.
    LogRegistryChange(std::wstring(L"removed the shell extension's class") + ViewText(), HKEY_CLASSES_ROOT,
                      ClassKey(classId), nullptr, server == ERROR_SUCCESS ? server : removed);
}

bool ClassicMenuWanted(const IntegrationOptions& options) { return !IsWindows11OrLater() || options.legacyMenu; }

void RegisterBuild(const IntegrationOptions& options, const std::wstring& dllName, const Build& build, bool use32)
{
    std::wstring dllPath = ExecutableSiblingPath(dllName);
    if (PathExists(dllPath)) {
        SetRegistryView(use32);
        LONG written = WriteString(HKEY_CLASSES_ROOT, ClassKey(build.classId), L"", L"Korvid");
        written = FirstFailure(written, WriteString(HKEY_CLASSES_ROOT, ServerKey(build.classId), L"", dllPath));
        written = FirstFailure(
            written, WriteString(HKEY_CLASSES_ROOT, ServerKey(build.classId), L"ThreadingModel", L"Apartment"));
        LogRegistryChange(L"registered the shell extension " + dllPath + ViewText() + L":", HKEY_CLASSES_ROOT,
                          ClassKey(build.classId), nullptr, written);
        SetRegistryView(false);
    } else if (LogWanted()) {
        LogLine(L"no shell extension to register: " + dllPath + L" is not there");
    }

    WriteHandlerKeys(kPropertySheetKeys, build);
    for (const wchar_t* key : kDropHandlerKeys) {
        LogRegistryChange(L"wrote the shell extension's handler", HKEY_CLASSES_ROOT, key, nullptr,
                          WriteString(HKEY_CLASSES_ROOT, key, L"", build.classId));
    }
    WriteHandlerKeys(kDragDropKeys, build);
    LogRegistryChange(L"approved the shell extension:", HKEY_LOCAL_MACHINE, kApprovedKey, &build.classId,
                      WriteString(HKEY_LOCAL_MACHINE, kApprovedKey, build.classId, kApprovedText));

    if (ClassicMenuWanted(options))
        WriteHandlerKeys(kContextMenuKeys, build);
    else
        DeleteHandlerKeys(kContextMenuKeys, build);
}

void RemoveBuild(const IntegrationOptions& options, const Build& build, bool use32)
{
    DeleteClassKeys(build.classId);
    SetRegistryView(use32);
    DeleteClassKeys(build.classId);
    SetRegistryView(false);

    DeleteHandlerKeys(kPropertySheetKeys, build);
    for (const wchar_t* key : kDropHandlerKeys) DeleteHandlerKey(key);
    DeleteHandlerKeys(kDragDropKeys, build);
    LogRegistryChange(L"removed the approval of the shell extension:", HKEY_LOCAL_MACHINE, kApprovedKey,
                      &build.classId, DeleteValue(HKEY_LOCAL_MACHINE, kApprovedKey, build.classId));

    // The package serves the Windows 11 menu for both builds; it goes once, with the 64-bit one.
    if (!use32 && IsWindows11OrLater()) RunContextMenuPackageInstaller(false, options.extAll);

    DeleteHandlerKeys(kContextMenuKeys, build);
}

void WriteDefaultPrograms()
{
    LONG written =
        WriteString(HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey, L"Korvid", L"Software\\Korvid\\Capabilities");
    written = FirstFailure(written, WriteString(HKEY_LOCAL_MACHINE, kCapabilitiesKey, L"ApplicationDescription", L"Korvid"));
    KeyWriter associations(HKEY_LOCAL_MACHINE, kFileAssociationsKey);
    for (size_t row = 0; row < kArchiveTypeCount; ++row) {
        const wchar_t* className = row == kZipTypeIndex ? L"Korvid.ZIP" : L"Korvid";
        for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[row].extensionGroup))
            written = FirstFailure(written, associations.WriteString(extension, className));
    }
    LogRegistryChange(L"registered with Default Programs:", HKEY_LOCAL_MACHINE, kCapabilitiesKey, nullptr, written);
}

}  // namespace

void RegisterShellExtension(const IntegrationOptions& options, const std::wstring& dllName, const std::wstring& classId,
                            const std::wstring& handlerName, bool use32)
{
    Build build{classId, handlerName};
    if (options.shellExt)
        RegisterBuild(options, dllName, build, use32);
    else
        RemoveBuild(options, build, use32);
}

void RegisterShellExtensions(bool uninstall, const IntegrationOptions& options)
{
    RegisterShellExtension(options, L"kbxext32.dll", kClassId32, L"Korvid32", true);
    RegisterShellExtension(options, L"kbxext.dll", kClassId64, L"Korvid", false);

    const bool defaultPrograms = GetOsVersionWord() >= kFirstDefaultProgramsVersion;
    if (uninstall) {
        if (defaultPrograms) {
            const std::wstring name = L"Korvid";
            LogRegistryChange(L"removed the registration with Default Programs:", HKEY_LOCAL_MACHINE,
                              kRegisteredApplicationsKey, &name,
                              DeleteValue(HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey, name));
        }
        LogRegistryChange(L"removed the product's machine key", HKEY_LOCAL_MACHINE, L"", nullptr,
                          DeleteKeyTree(HKEY_LOCAL_MACHINE, L""));
    } else if (defaultPrograms) {
        WriteDefaultPrograms();
    }
}
