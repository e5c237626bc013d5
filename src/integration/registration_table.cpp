/*
 * Builds the registry rows of each integration group from fixed key tables and one build's data
 * (DLL name, class identifier, handler name, view), then applies, removes or checks them. Each
 * builder adds rows in the order setup writes them. Each removal list is built by the same
 * builders and reversed, so values and deeper keys go before the keys that hold them.
 * RowsTheUninstallRemoves chains every group and puts the installed-programs entry last. ApplyRows
 * shares one KeyWriter across neighbouring rows of one key, and RemoveRows counts neither a row
 * found absent nor a key left for other programs' subkeys as a failure.
 */
#include "integration/registration_table.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "fs/path.h"
#include "integration/app_path.h"
#include "integration/archive_types.h"
#include "integration/registration_keys.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/key_writer.h"
#include "settings/registry_log.h"
#include "util/format_text.h"
#include "util/os_version.h"
#include "util/run_log.h"

namespace {

// BuildOf picks one of the two identifiers; it names the CLSID keys and the approval value, and it
// is the value of the drop handler keys and of the handler keys named by handler name.
const wchar_t kClassId32[] = L"{6F2A9C14-3D7C-4E58-B1A0-5C8E27D4F913}";
const wchar_t kClassId64[] = L"{6F2A9C14-3D7B-4E58-B1A0-5C8E27D4F913}";
// The leading backslash makes this key absolute under HKEY_LOCAL_MACHINE; the approval is a single
// value in it, named by the class identifier.
const wchar_t kApprovedKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kApprovedText[] = L"Korvid shell extension";
const wchar_t kRegisteredApplicationsKey[] = L"\\Software\\RegisteredApplications";
// Without a leading backslash these lie in the machine's product key, which the
// RegisteredApplications value names.
const wchar_t kCapabilitiesKey[] = L"Capabilities";
const wchar_t kFileAssociationsKey[] = L"Capabilities\\FileAssociations";
// Compared with GetOsVersionWord by DefaultProgramsKnown; below it DefaultProgramsRemovalRows
// gives no rows.
const uint32_t kFirstDefaultProgramsVersion = 0x600;

const wchar_t kArchiveClass[] = L"Korvid";
const wchar_t kZipClass[] = L"Korvid.ZIP";
const wchar_t kVolumeClass[] = L"Korvid.REV";

// These are the texts for RegistrationRow::what; LogRow puts a blank and the row text after them,
// so those that end in a colon introduce the row text.
const wchar_t kWhatAppPath[] = L"the application path";
const wchar_t kWhatServer[] = L"the shell extension's class";
const wchar_t kWhatHandler[] = L"the shell extension's handler";
const wchar_t kWhatApproval[] = L"the approval of the shell extension:";
const wchar_t kWhatMenuHandler[] = L"the shell extension's context-menu handler";
const wchar_t kWhatDefaultPrograms[] = L"the registration with Default Programs:";
const wchar_t kWhatClass[] = L"the class";
const wchar_t kWhatEntry[] = L"the entry in the list of installed programs:";

// A handler key below the classes root: the prefix is completed with the build's class identifier
// or its handler name, and its default value is empty or the class identifier.
struct HandlerKey {
    const wchar_t* prefix;
    // True: the prefix is completed with the class identifier; false: with the build's handler
    // name.
    bool namedByClassId;
    // True: the key's default value is the class identifier; false: it is empty.
    bool valueIsClassId;
};

const HandlerKey kPropertySheetKeys[] = {
    {L"Korvid\\shellex\\PropertySheetHandlers\\", true, false},
    {L"Korvid.ZIP\\shellex\\PropertySheetHandlers\\", true, false},
    {L"exefile\\shellex\\PropertySheetHandlers\\", true, false},
};

// These keys are complete as they stand; ShellExtensionRows gives each of them the class
// identifier as its default value.
const wchar_t* const kDropHandlerKeys[] = {L"Korvid\\shellex\\DropHandler", L"Korvid.ZIP\\shellex\\DropHandler"};

// These keys are named by handler name and hold the class identifier, so the two builds' keys sit
// side by side under the same parent.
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

// One build of the shell extension: its DLL name, its class identifier, its handler name and the
// view its class keys are written to.
struct Build {
    std::wstring dllName;
    std::wstring classId;
    std::wstring handlerName;
    RegistryView view;

    std::wstring KeyOf(const HandlerKey& key) const
    {
        // Example: the prefix "Folder\shellex\DragDropHandlers\" with namedByClassId false becomes
        // that prefix followed by handlerName, and ValueOf gives classId because valueIsClassId is
        // true.
        return key.prefix + (key.namedByClassId ? classId : handlerName);
    }
    std::wstring ValueOf(const HandlerKey& key) const { return key.valueIsClassId ? classId : std::wstring(); }
};

Build BuildOf(bool use32)
{
    // The 32-bit build's class keys go to the 32-bit view; the other build's go to the own view.
    if (use32) return Build{L"kbxext32.dll", kClassId32, L"Korvid32", RegistryView::Wow32};
    return Build{L"kbxext.dll", kClassId64, L"Korvid", RegistryView::Own};
}

// Rows are made in place: the builders below make many rows, and a row made aside, moved in and
// destroyed at each of them cost more code than the rows themselves.
RegistrationRow& AddText(std::vector<RegistrationRow>& rows, HKEY root, const wchar_t* key, const wchar_t* name,
                         const std::wstring& text, RowRemoval removal, const wchar_t* what,
                         RegistryView view = RegistryView::Own)
{
    // The returned reference is valid only until the next row is added, so callers set write,
    // dataKnown or type on it at once.
    RegistrationRow& row = rows.emplace_back();
    row.root = root;
    row.key = key;
    row.name = name;
    row.type = REG_SZ;
    row.text = text;
    row.view = view;
    row.removal = removal;
    row.what = what;
    return row;
}

std::wstring ClassKey(const std::wstring& classId) { return L"CLSID\\" + classId; }
std::wstring ServerKey(const std::wstring& classId) { return ClassKey(classId) + L"\\InProcServer32"; }

// The three class rows of a build in a view.
void AddClassRows(std::vector<RegistrationRow>& rows, const Build& build, RegistryView view)
{
    // The DLL is looked for next to the running executable; the server key gets its path and the
    // Apartment threading model.
    const std::wstring dllPath = ExecutableSiblingPath(build.dllName);
    const std::wstring serverKey = ServerKey(build.classId);
    // In removal these rows are reversed: ThreadingModel and the server path go first, then the
    // CLSID key, which RowRemoval::Key deletes only when nothing is left below it.
    AddText(rows, HKEY_CLASSES_ROOT, ClassKey(build.classId).c_str(), L"", L"Korvid", RowRemoval::Key, kWhatServer,
            view);
    AddText(rows, HKEY_CLASSES_ROOT, serverKey.c_str(), L"", dllPath, RowRemoval::Key, kWhatServer, view);
    AddText(rows, HKEY_CLASSES_ROOT, serverKey.c_str(), L"ThreadingModel", L"Apartment", RowRemoval::Key,
            kWhatServer, view);
}

template <size_t N>
void AddHandlerRows(std::vector<RegistrationRow>& rows, const HandlerKey (&keys)[N], const Build& build,
                    const wchar_t* what)
{
    for (const HandlerKey& key : keys)
        AddText(rows, HKEY_CLASSES_ROOT, build.KeyOf(key).c_str(), L"", build.ValueOf(key), RowRemoval::Key, what);
}

void Append(std::vector<RegistrationRow>& rows, std::vector<RegistrationRow> more)
{
    // more is taken by value, so its rows are moved onto the end rather than copied.
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Rows written in this order are taken back in the reverse one: a key's deeper keys and values go
// before the key itself.
std::vector<RegistrationRow> Reversed(std::vector<RegistrationRow> rows)
{
    std::reverse(rows.begin(), rows.end());
    return rows;
}

bool DefaultProgramsKnown() { return GetOsVersionWord() >= kFirstDefaultProgramsVersion; }

const wchar_t* ViewText(RegistryView view) { return view == RegistryView::Wow32 ? L" (32-bit view)" : L""; }

// The text of a REG_SZ value without the terminators it may carry.
std::wstring TextOf(const std::vector<BYTE>& data)
{
    // The byte count is divided down to whole characters, so an odd last byte is dropped, and
    // every trailing terminator is trimmed; 10 bytes holding "abcd" and one terminator give
    // "abcd".
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) memcpy(&text[0], data.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

void LogRow(const wchar_t* action, const RegistrationRow& row, const wchar_t* after = L"")
{
    // The log line is built only when logging is wanted.
    if (LogWanted()) LogLine(std::wstring(action) + L" " + row.what + L" " + RowText(row) + after);
}

// A value kept because it is there already (a themed icon).
bool KeptAsItIs(const RegistrationRow& row)
{
    // Only KeepExisting rows can be kept, and only when the value reads non-empty; a missing value
    // reads as "" and is written.
    if (row.write != RowWrite::KeepExisting) return false;
    std::wstring current;
    ReadStringValue(row.root, row.key, row.name, current, L"", row.view);
    return !current.empty();
}

LONG WriteRowWith(KeyWriter& writer, const RegistrationRow& row)
{
    if (KeptAsItIs(row)) {
        LogRow(L"kept", row, L": a value is there already");
        return ERROR_SUCCESS;
    }
    // DWORD rows write number; every other row is written as a string from text.
    const LONG result =
        row.type == REG_DWORD ? writer.WriteDword(row.name, row.number) : writer.WriteString(row.name, row.text);
    // A refused write is told by the registry layer with its cause.
    if (result == ERROR_SUCCESS) LogRow(L"wrote", row);
    return result;
}

bool SameKey(const RegistrationRow& left, const RegistrationRow& right)
{
    // The value name is not compared: rows of one key with different names can share a writer.
    return left.root == right.root && left.view == right.view && left.key == right.key;
}

}  // namespace

std::vector<RegistrationRow> AppPathRows()
{
    // The default value is the archiver's path and "Path" is its folder, which FolderOf derives
    // from a copy of that path.
    const std::wstring archiver = ExecutableSiblingPath(L"Korvid.exe");
    std::wstring folder = archiver;
    FolderOf(folder);
    std::vector<RegistrationRow> rows;
    // Both rows go into each view, the own view first.
    for (RegistryView view : {RegistryView::Own, RegistryView::Wow32}) {
        AddText(rows, HKEY_LOCAL_MACHINE, kAppPathKey, L"", archiver, RowRemoval::Key, kWhatAppPath, view);
        AddText(rows, HKEY_LOCAL_MACHINE, kAppPathKey, L"Path", folder, RowRemoval::Key, kWhatAppPath, view);
    }
    return rows;
}

// withClassKeys false leaves out the three CLSID rows. RegisterBuild passes whether the DLL
// exists, and ShellExtensionRemovalRows adds the class rows itself, once for each view it removes
// from.
std::vector<RegistrationRow> ShellExtensionRows(bool use32, bool withClassKeys)
{
    const Build build = BuildOf(use32);
    std::vector<RegistrationRow> rows;
    if (withClassKeys) AddClassRows(rows, build, build.view);
    AddHandlerRows(rows, kPropertySheetKeys, build, kWhatHandler);
    for (const wchar_t* key : kDropHandlerKeys)
        AddText(rows, HKEY_CLASSES_ROOT, key, L"", build.classId, RowRemoval::Key, kWhatHandler);
    AddHandlerRows(rows, kDragDropKeys, build, kWhatHandler);
    // The approval is a single value, removed on its own so the shared Approved key stays.
    AddText(rows, HKEY_LOCAL_MACHINE, kApprovedKey, build.classId.c_str(), kApprovedText, RowRemoval::Value,
            kWhatApproval);
    return rows;
}

std::vector<RegistrationRow> ContextMenuHandlerRows(bool use32)
{
    std::vector<RegistrationRow> rows;
    AddHandlerRows(rows, kContextMenuKeys, BuildOf(use32), kWhatMenuHandler);
    return rows;
}

std::vector<RegistrationRow> DefaultProgramsRows()
{
    std::vector<RegistrationRow> rows;
    // In removal, which is reversed, the file association values go first, then the Capabilities
    // key as a whole tree, and last the RegisteredApplications value on its own.
    AddText(rows, HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey, L"Korvid", L"Software\\Korvid\\Capabilities",
            RowRemoval::Value, kWhatDefaultPrograms);
    AddText(rows, HKEY_LOCAL_MACHINE, kCapabilitiesKey, L"ApplicationDescription", L"Korvid", RowRemoval::KeyTree,
            kWhatDefaultPrograms);
    for (size_t type = 0; type < kArchiveTypeCount; ++type) {
        // Every extension of every archive type maps to the archive class, except the ZIP type's
        // extensions, which map to the ZIP class.
        const wchar_t* className = type == kZipTypeIndex ? kZipClass : kArchiveClass;
        for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[type].extensionGroup)) {
            AddText(rows, HKEY_LOCAL_MACHINE, kFileAssociationsKey, extension.c_str(), className, RowRemoval::Value,
                    kWhatDefaultPrograms);
        }
    }
    return rows;
}

std::vector<RegistrationRow> AssociationClassRows(const std::wstring& archiveIcon, const std::wstring& volumeIcon)
{
    const std::wstring program = ExecutableSiblingPath(L"Korvid.exe");
    // Example: the program C:\A\x.exe gives "C:\A\x.exe" "%1", both parts quoted.
    const std::wstring command = L"\"" + program + L"\" \"%1\"";
    // An empty icon text means one of the executable's own icons: index 0 for the archive and ZIP
    // classes, 1 for the volume class.
    const std::wstring archiveIconText = archiveIcon.empty() ? program + L",0" : archiveIcon;
    const std::wstring volumeIconText = volumeIcon.empty() ? program + L",1" : volumeIcon;
    struct Class {
        const wchar_t* name;
        uint32_t descriptionId;
        // A reference bound to the two icon locals above, which outlive classes.
        const std::wstring& icon;
    } const classes[] = {
        {kArchiveClass, IDS_KORVIDARC, archiveIconText},
        {kZipClass, IDS_KORVIDZIPARC, archiveIconText},
        {kVolumeClass, IDS_KBXRECVOL, volumeIconText},
    };
    std::vector<RegistrationRow> rows;
    for (const Class& each : classes) {
        const std::wstring name = each.name;
        // The description text is looked up from the message table by its resource id.
        AddText(rows, HKEY_CLASSES_ROOT, each.name, L"", GetMessageText(each.descriptionId), RowRemoval::KeyTree,
                kWhatClass);
        AddText(rows, HKEY_CLASSES_ROOT, (name + L"\\shell\\open\\command").c_str(), L"", command,
                RowRemoval::KeyTree, kWhatClass);
        // An icon theme's icon stays through a repeated setup.
        AddText(rows, HKEY_CLASSES_ROOT, (name + L"\\DefaultIcon").c_str(), L"", each.icon, RowRemoval::KeyTree,
                kWhatClass)
            .write = RowWrite::KeepExisting;
    }
    return rows;
}

std::wstring UninstallCommandLine(const std::wstring& executablePath)
{
    // Unquoted, "C:\Program Files\Korvid\Uninstall.exe" would start C:\Program.exe if one existed.
    if (executablePath.find_first_of(L" \t") == std::wstring::npos) return executablePath;
    return L"\"" + executablePath + L"\"";
}

std::wstring QuietUninstallCommandLine(const std::wstring& executablePath)
{
    // Always quoted: package managers run it as it stands, and a blank may come with any folder.
    return L"\"" + executablePath + L"\" -s";
}

std::vector<RegistrationRow> UninstallEntryRows(const UninstallEntryFacts& facts)
{
    std::wstring version;
    // Example: major 3, minor 5 and release 2 give "3.05.2".
    FormatText(version, L"%d.%02d.%d", KORVID_VERSION_MAJOR, KORVID_VERSION_MINOR, KORVID_VERSION_RELEASE);
    std::vector<RegistrationRow> rows;
    // Every entry row is removed with RowRemoval::Key, so the entry's key goes with its last
    // value; number reuses text and turns the new row into a DWORD.
    auto text = [&rows](const wchar_t* name, const std::wstring& value) -> RegistrationRow& {
        return AddText(rows, HKEY_LOCAL_MACHINE, kUninstallEntryKey, name, value, RowRemoval::Key, kWhatEntry);
    };
    auto number = [&text](const wchar_t* name, DWORD value) -> RegistrationRow& {
        RegistrationRow& row = text(name, std::wstring());
        row.type = REG_DWORD;
        row.number = value;
        return row;
    };
    text(L"DisplayName", facts.displayName);
    text(L"DisplayVersion", version);
    number(L"VersionMajor", KORVID_VERSION_MAJOR);
    number(L"VersionMinor", KORVID_VERSION_MINOR);
    text(L"UninstallString", UninstallCommandLine(facts.toolPath));
    // When facts are not computed, the icon, size and date rows are checked only for presence and
    // type.
    text(L"DisplayIcon", facts.icon).dataKnown = facts.computed;
    text(L"InstallLocation", facts.location);
    number(L"NoModify", 1);
    number(L"NoRepair", 1);
    number(L"Language", 0);
    text(L"Publisher", L"Pellaris");
    // What package managers and the system's list of programs read besides: the command line that
    // asks nothing (the interactive one waits for an answer nobody gives in an unattended run), the
    // size and the date of this setup, and the home page.
    text(L"QuietUninstallString", QuietUninstallCommandLine(facts.toolPath));
    number(L"EstimatedSize", facts.sizeKib).dataKnown = facts.computed;
    text(L"InstallDate", facts.installDate).dataKnown = facts.computed;
    text(L"URLInfoAbout", GetMessageText(IDS_HOMEURL));
    return rows;
}

std::vector<RegistrationRow> UninstallEntryRowsOfThisTool()
{
    UninstallEntryFacts facts;
    // The uninstaller's own path is used, and InstallLocation is its folder, derived by FolderOf
    // from a copy of the path.
    facts.toolPath = ExecutablePath();
    facts.displayName = L"Korvid " + ProductVersionText();
    facts.icon = ExecutableSiblingPath(L"Korvid.exe");
    facts.location = facts.toolPath;
    FolderOf(facts.location);
    // Size and date stay at their defaults; the rows that carry them, and the icon row, are
    // checked for presence only.
    facts.computed = false;
    return UninstallEntryRows(facts);
}

std::vector<RegistrationRow> ShellExtensionRemovalRows(bool use32)
{
    const Build build = BuildOf(use32);
    std::vector<RegistrationRow> rows;
    // The class keys in the own view too: an older setup wrote both builds there.
    for (RegistryView view : {RegistryView::Own, RegistryView::Wow32}) {
        // The own-view pass always runs; the 32-bit view is added only for the 32-bit build, whose
        // view it is.
        if (view != RegistryView::Own && view != build.view) continue;
        std::vector<RegistrationRow> classRows;
        AddClassRows(classRows, build, view);
        // Each view's class rows are reversed, so the server values go before the CLSID key.
        Append(rows, Reversed(std::move(classRows)));
    }
    // Handlers and approval follow in write order: each handler row is its own key, and the
    // approval is a value.
    Append(rows, ShellExtensionRows(use32, false));
    Append(rows, ContextMenuHandlerRows(use32));
    return rows;
}

std::vector<RegistrationRow> DefaultProgramsRemovalRows()
{
    // Below that OS version no removal rows are made.
    if (!DefaultProgramsKnown()) return {};
    return Reversed(DefaultProgramsRows());
}

std::vector<RegistrationRow> AssociationClassRemovalRows()
{
    // The classes go whole, with what others added below them.
    return Reversed(AssociationClassRows(L"", L""));
}

std::vector<RegistrationRow> AppPathRemovalRows()
{
    // The own view first; where the two views are one key (Windows 7 and later) the 32-bit rows
    // then find nothing left, where the 32-bit view is a key of its own (XP x64, Server 2003,
    // Vista) they take that.
    std::vector<RegistrationRow> rows;
    for (RegistryView view : {RegistryView::Own, RegistryView::Wow32}) {
        std::vector<RegistrationRow> ofView;
        // AppPathRows is rebuilt for each view and filtered to it, so the rows of one view are
        // reversed among themselves only.
        for (const RegistrationRow& row : AppPathRows())
            if (row.view == view) ofView.push_back(row);
        Append(rows, Reversed(std::move(ofView)));
    }
    return rows;
}

std::vector<RegistrationRow> RowsRemovedWithTheRegistrations()
{
    // The 32-bit build is removed first, then the 64-bit one, then the other groups in this order.
    std::vector<RegistrationRow> rows = ShellExtensionRemovalRows(true);
    Append(rows, ShellExtensionRemovalRows(false));
    Append(rows, DefaultProgramsRemovalRows());
    Append(rows, AssociationClassRemovalRows());
    Append(rows, AppPathRemovalRows());
    return rows;
}

std::vector<RegistrationRow> RowsTheUninstallRemoves()
{
    std::vector<RegistrationRow> rows = RowsRemovedWithTheRegistrations();
    Append(rows, UninstallEntryRowsOfThisTool());
    return rows;
}

RowState CheckRow(const RegistrationRow& row)
{
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    // Any failed read, including a missing key, reports Absent.
    if (ReadValueBytes(row.root, row.key, row.name, row.type, type, data, row.view) != ERROR_SUCCESS)
        return RowState::Absent;
    if (row.type == REG_DWORD) {
        // A DWORD row counts as present when the value has that type and, if its data is known,
        // exactly four bytes equal to number.
        if (type != REG_DWORD) return RowState::Differs;
        if (!row.dataKnown) return RowState::Present;
        DWORD number = 0;
        if (data.size() != sizeof(number)) return RowState::Differs;
        memcpy(&number, data.data(), sizeof(number));
        return number == row.number ? RowState::Present : RowState::Differs;
    }
    // Both text types pass when the data is unknown; with known data the type must equal row.type
    // and the text must match once trailing terminators are trimmed.
    if (!IsText(type)) return RowState::Differs;
    if (!row.dataKnown) return RowState::Present;
    return type == row.type && TextOf(data) == row.text ? RowState::Present : RowState::Differs;
}

std::wstring RowText(const RegistrationRow& row)
{
    std::wstring text = RegistryAddressText(row.root, row.key, nullptr) + ViewText(row.view);
    return text + L" > " + (row.name.empty() ? std::wstring(L"(default)") : row.name);
}

LONG ApplyRow(const RegistrationRow& row)
{
    // One writer for a single row; ApplyRows shares a writer across rows.
    KeyWriter writer(row.root, row.key, row.view);
    return WriteRowWith(writer, row);
}

LONG RemoveRow(const RegistrationRow& row)
{
    LONG result = ERROR_SUCCESS;
    const wchar_t* after = L"";
    switch (row.removal) {
    case RowRemoval::Value:
        result = DeleteValue(row.root, row.key, row.name, row.view);
        break;
    case RowRemoval::Key:
        result = DeleteKey(row.root, row.key, row.view);
        after = L" with its key";
        break;
    // The row's view is not passed here.
    case RowRemoval::KeyTree:
        // Every tree of ours lies in the own view.
        result = DeleteKeyTree(row.root, row.key);
        after = L" with its key and everything below it";
        break;
    }
    // ERROR_FILE_NOT_FOUND and other failures get no log line from here.
    if (result == ERROR_SUCCESS)
        LogRow(L"removed", row, after);
    else if (result == ERROR_KEY_HAS_CHILDREN)
        LogRow(L"left", row, L": its key holds keys of other programs");
    // Nothing there is nothing removed; a refusal is told by the registry layer with its cause.
    return result;
}

LONG ApplyRows(const std::vector<RegistrationRow>& rows)
{
    LONG first = ERROR_SUCCESS;
    // Rows of one key in a row are written through one key handle.
    std::optional<KeyWriter> writer;
    // Points into rows, which the loop does not change; a new writer opens whenever root, view or
    // key differ from the previous row's, so rows of one key that are not next to each other
    // reopen it.
    const RegistrationRow* writerRow = nullptr;
    for (const RegistrationRow& row : rows) {
        if (writerRow == nullptr || !SameKey(*writerRow, row)) {
            writer.emplace(row.root, row.key, row.view);
            writerRow = &row;
        }
        // Every row is attempted; only the first failure is kept.
        first = FirstFailure(first, WriteRowWith(*writer, row));
    }
    return first;
}

LONG RemoveRows(const std::vector<RegistrationRow>& rows)
{
    LONG first = ERROR_SUCCESS;
    for (const RegistrationRow& row : rows) {
        const LONG result = RemoveRow(row);
        // Absent rows and keys left for other programs' subkeys are not failures; any other
        // failure is kept as the first, and the loop still goes through every row.
        if (result != ERROR_FILE_NOT_FOUND && result != ERROR_KEY_HAS_CHILDREN) first = FirstFailure(first, result);
    }
    return first;
}

LONG ChangeRows(RowChange change, const std::vector<RegistrationRow>& rows)
{
    return change == RowChange::Apply ? ApplyRows(rows) : RemoveRows(rows);
}
