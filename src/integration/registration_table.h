#pragma once
// Every registry value setup writes for the product, as rows: the shell extension's class and
// handler keys, its approval, the context-menu handlers, the Default Programs data, the
// application path, the association classes and the entry in the list of installed programs.
// Setup applies rows, the uninstall removes them, and a check tells whether a row is in place; one
// list serves all three, so what the uninstall takes is what setup wrote.
//
// The records of previous owners and the set-aside New-menu entries are not rows: they hold other
// programs' data and are kept by their own code (extension_records.h, new_file_templates.h).

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "integration/integration_options.h"
#include "settings/registry_access.h"

// How the uninstall takes a row back.
enum class RowRemoval {
    Value,    // the value alone; the key stays
    Key,      // the row's key, only when nothing is left below it
    KeyTree,  // the row's key with everything below it
};

// What a write does with a value already there.
enum class RowWrite {
    Always,
    KeepExisting,  // a value that is there and not empty stays (a themed icon)
};

struct RegistrationRow {
    // Root, key and value name as the registry access layer takes them (registry_access.h): under
    // the machine root a key with a leading backslash is absolute, one without lies in the product
    // key.
    HKEY root = HKEY_CLASSES_ROOT;
    std::wstring key;
    std::wstring name;  // empty: the key's default value
    DWORD type = REG_SZ;  // REG_SZ or REG_DWORD
    std::wstring text;  // the data of a REG_SZ row
    DWORD number = 0;   // the data of a REG_DWORD row
    RegistryView view = RegistryView::Own;
    RowRemoval removal = RowRemoval::Key;
    RowWrite write = RowWrite::Always;
    // False when the data was computed by the setup run and cannot be known later (the entry's size
    // and date): a check then looks at the value's presence and type only.
    bool dataKnown = true;
    // What the row is part of, as the log names it: "the class", "the application path".
    const wchar_t* what = L"";
};

enum class RowState {
    Present,  // the value is there with the row's type and data
    Absent,   // no such value (or no such key)
    Differs,  // the value is there with another type or other data
};

// Whether a group of rows is written or taken back.
enum class RowChange { Apply, Remove };

// The data the entry in the list of installed programs is made of; the setup run computes it.
struct UninstallEntryFacts {
    std::wstring toolPath;     // the uninstaller's full path
    std::wstring displayName;  // "Korvid " and the version text
    std::wstring icon;         // DisplayIcon
    std::wstring location;     // InstallLocation
    uint32_t sizeKib = 0;      // EstimatedSize
    std::wstring installDate;  // InstallDate, YYYYMMDD
    bool computed = true;      // false: size and date are unknown (a row read back, never written)
};

// The groups, each in the order setup writes them.
// The application path in the own and in the 32-bit view.
std::vector<RegistrationRow> AppPathRows();
// One build of the shell extension when its DLL is in the program's folder (classes in the build's
// view), handlers and approval; the classic context-menu handlers separately.
std::vector<RegistrationRow> ShellExtensionRows(bool use32, bool withClassKeys);
std::vector<RegistrationRow> ContextMenuHandlerRows(bool use32);
// RegisteredApplications and the Capabilities key in the machine's product key.
std::vector<RegistrationRow> DefaultProgramsRows();
// The classes "Korvid", "Korvid.ZIP" and "Korvid.REV" with their open commands and icons (empty
// icon texts: the archiver's own).
std::vector<RegistrationRow> AssociationClassRows(const std::wstring& archiveIcon, const std::wstring& volumeIcon);
std::vector<RegistrationRow> UninstallEntryRows(const UninstallEntryFacts& facts);
// The command line that starts the uninstaller: the path, quoted when it holds a blank.
std::wstring UninstallCommandLine(const std::wstring& executablePath);
// The command line of an uninstall that asks nothing and shows nothing: the quoted path and -s.
std::wstring QuietUninstallCommandLine(const std::wstring& executablePath);
// The entry's rows as the uninstall knows them: the tool's own path and name, size and date unknown.
std::vector<RegistrationRow> UninstallEntryRowsOfThisTool();

// What the uninstall takes back of each group, in removal order: one build of the shell extension
// (its class keys in both views, handlers, approval, context-menu handlers), the Default Programs
// data (from Windows Vista on), the association classes and the application path.
std::vector<RegistrationRow> ShellExtensionRemovalRows(bool use32);
std::vector<RegistrationRow> DefaultProgramsRemovalRows();
std::vector<RegistrationRow> AssociationClassRemovalRows();
std::vector<RegistrationRow> AppPathRemovalRows();
// All of the above, without the entry, which the uninstall removes last.
std::vector<RegistrationRow> RowsRemovedWithTheRegistrations();

// Every row any setup could have written on this machine (both builds and both views whatever the
// DLLs, the classic context-menu handlers, Default Programs from Windows Vista on, the entry), in
// the order the uninstall removes them: the entry last.
std::vector<RegistrationRow> RowsTheUninstallRemoves();

// Reads only. A value setup kept as it found it (RowWrite::KeepExisting: a themed icon) differs.
// While a portable settings file keeps the product's keys, their rows are read from the file; while
// it forbids integration, every row outside them is absent.
RowState CheckRow(const RegistrationRow& row);
// "HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{...} (32-bit view) > ThreadingModel".
std::wstring RowText(const RegistrationRow& row);

// Each call writes (or removes) one row and tells it as one log line with its result; a Win32
// error code, 0 on success. A removal that finds nothing there gives ERROR_FILE_NOT_FOUND; a key
// that keeps subkeys of others gives ERROR_KEY_HAS_CHILDREN.
LONG ApplyRow(const RegistrationRow& row);
LONG RemoveRow(const RegistrationRow& row);
// Every row in order; the first failure, ERROR_SUCCESS when all were made (a removal that found
// nothing there is no failure).
LONG ApplyRows(const std::vector<RegistrationRow>& rows);
LONG RemoveRows(const std::vector<RegistrationRow>& rows);
LONG ChangeRows(RowChange change, const std::vector<RegistrationRow>& rows);
