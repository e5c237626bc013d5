#include "integration/associations.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fs/path.h"
#include "integration/extension_records.h"
#include "integration/new_file_templates.h"
#include "integration/registration_table.h"
#include "loc/message_lookup.h"
#include "resource_ids.h"
#include "settings/classes_values.h"
#include "settings/registry_access.h"
#include "settings/registry_log.h"
#include "settings/settings_store.h"
#include "util/run_log.h"
#include "util/run_summary.h"
#include "util/text_compare.h"

namespace {

const wchar_t kArchiveClass[] = L"Korvid";
const wchar_t kZipClass[] = L"Korvid.ZIP";
const wchar_t kVolumeClass[] = L"Korvid.REV";
const wchar_t kVolumeExtension[] = L".rev";
// A class name longer than this does not read, and so does not count as ours.
const size_t kClassNameCapacity = 80;

bool SameText(const std::wstring& left, const wchar_t* right) { return CompareTextNoCase(left.c_str(), right) == 0; }

// A default value of one string of the given type, terminator included.
RegistryValue ClassText(const std::wstring& text, DWORD type)
{
    RegistryValue value;
    value.type = type;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
    return value;
}

bool NamesProductClass(const std::wstring& className)
{
    return SameText(className, kArchiveClass) || SameText(className, kZipClass) || SameText(className, kVolumeClass);
}

// The extension's default value, read once with its type and bytes: enough both to tell whether the
// type is ours and to remember its owner when it is not.
struct ClassState {
    ClassesRead read = ClassesRead::Unreadable;
    RegistryValue value;
};

ClassState ReadClassState(const std::wstring& extension)
{
    ClassState state;
    state.read = ReadClassesValue(extension, L"", state.value);
    return state;
}

// The text a read of the value into a buffer of this many characters gives: its characters whatever
// its type, up to the first zero; empty when the value does not fit or was not read.
std::wstring TextAsRead(const ClassState& state, size_t capacity)
{
    const std::vector<BYTE>& data = state.value.data;
    if (state.read != ClassesRead::Read || data.size() > capacity * sizeof(wchar_t)) return std::wstring();
    std::wstring text(std::min(data.size() / sizeof(wchar_t), capacity - 1), L'\0');
    if (!text.empty()) memcpy(&text[0], data.data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

// Whether the value names one of the archiver's classes; a class name longer than
// kClassNameCapacity does not count.
bool IsProductClass(const ClassState& state)
{
    const std::wstring className = TextAsRead(state, kClassNameCapacity);
    return SameText(className, kArchiveClass) || SameText(className, kZipClass);
}

// Whether the value names the recovery-volume class; a string value holds at most 65535 characters.
bool IsVolumeClass(const ClassState& state) { return SameText(TextAsRead(state, 65536), kVolumeClass); }

// False when the previous state cannot be read, or could not be written back exactly (a default
// value that is not one string); the extension is then left to its owner.
bool ReadPreviousOwner(const ClassState& state, ExtensionRecord& owner)
{
    switch (state.read) {
    case ClassesRead::NoKey:
        owner.existed = false;
        return true;
    case ClassesRead::NoValue:
        owner.existed = true;
        owner.kind = REG_NONE;
        return true;
    case ClassesRead::Read:
        owner.existed = true;
        owner.kind = state.value.type;
        return RegistryValueText(state.value, owner.className);
    case ClassesRead::Unreadable:
        break;
    }
    return false;
}

// The owner a record names, as the run's log tells it.
std::wstring OwnerText(const ExtensionRecord& record)
{
    if (!record.existed) return L"no key before";
    if (record.kind == REG_NONE) return L"a key without a class";
    return L"class \"" + record.className + L"\" (" + RegistryTypeName(record.kind) + L")";
}

// A record in a settings file beside the program is kept only once the file is on disk: a file
// that is never saved (its SaveSettings switch off, read-only, refused) keeps nothing. With a file
// in the user's roaming folder the machine's record, already written, is the one that counts.
bool SettingsFileOnDisk()
{
    SettingsStore& store = GetSettingsStore();
    if (!store.IsPortable()) return true;
    const bool saved = store.Save();
    return saved || MachineRecordsKept();
}

// Remembers what the extension was before the archiver takes it; called only while it is not ours,
// so the first owner is never overwritten by a repeated setup. False when nothing could be
// remembered where every account's run finds it: the extension must then not be taken. state: the
// extension's default value as read just before. onDisk: the settings file is saved now (else the
// caller saves it once for many records).
bool SavePreviousOwner(const std::wstring& extension, const ClassState& state, bool withTemplate, bool onDisk = true)
{
    ExtensionRecord owner;
    if (!ReadPreviousOwner(state, owner)) return false;
    // Our own entry, left behind when another program took the type back, is not remembered as
    // that program's: the entry remembered before it stays.
    owner.hasTemplate = withTemplate && ReadNewFileTemplate(extension, owner.newFileTemplate);
    if (!owner.hasTemplate) {
        ExtensionRecord earlier;
        if (withTemplate && ReadExtensionRecord(extension, earlier) && earlier.hasTemplate) {
            owner.hasTemplate = true;
            owner.newFileTemplate = earlier.newFileTemplate;
        }
    }
    const bool kept = WriteExtensionRecord(extension, owner) && (!onDisk || SettingsFileOnDisk());
    if (LogWanted()) {
        LogLine((kept ? L"recorded the previous owner of " : L"could not record the previous owner of ") + extension +
                L": " + OwnerText(owner));
    }
    return kept;
}

// The default value the give-back leaves: only what is ours goes, and values and keys another
// program added meanwhile stay.
void PlanClassReturn(GiveBackStep& step)
{
    const ExtensionRecord& record = step.record;
    std::wstring previous = record.className;
    DWORD kind = record.kind;
    // A state saved by a damaged earlier run may name our own class, which is about to go.
    if (NamesProductClass(previous)) {
        previous.clear();
        kind = REG_SZ;
    }
    step.deletesClass = !record.existed || kind == REG_NONE;
    if (!step.deletesClass) {
        if (kind != REG_EXPAND_SZ) kind = REG_SZ;
        step.restoredClass = ClassText(previous, kind);
    }
    if (record.existed) return;
    // Left empty once the default value is gone: no other value, and no subkey but a New-menu
    // entry that goes too.
    ClassesKeyContents contents;
    if (ReadClassesKey(step.extension, contents) != ClassesRead::Read) return;
    size_t others = 0;
    for (const RegistryValue& value : contents.values)
        if (!value.name.empty()) ++others;
    const DWORD subkeysLeft = contents.subkeys - (step.templatePlan.keyGoes && contents.subkeys > 0 ? 1 : 0);
    step.keyGoes = others == 0 && subkeysLeft == 0;
}

// Every type ends in the log and in the run's counts as given back or as failed, with the cause.
void RestorePreviousClass(const GiveBackStep& step)
{
    const std::wstring& extension = step.extension;
    LONG result = ERROR_SUCCESS;
    if (step.deletesClass) {
        result = DeleteValue(HKEY_CLASSES_ROOT, extension, L"");
        // Nothing there to delete leaves the type as wanted.
        if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
        if (!step.record.existed) DeleteClassesKeyIfEmpty(extension);
    } else {
        result = WriteClassesValue(extension, step.restoredClass);
    }
    CountInSummary(result == ERROR_SUCCESS ? SummaryItem::TypeGivenBack : SummaryItem::GiveBackFailed);
    if (!LogWanted()) return;
    const std::wstring what = GiveBackText(step);
    if (result == ERROR_SUCCESS)
        LogLine(L"gave " + what);
    else
        LogFailure(L"could not give " + what, static_cast<unsigned long>(result));
}

ExtensionRecord RecordOf(const std::wstring& extension)
{
    ExtensionRecord record;
    ReadExtensionRecord(extension, record);
    return record;
}

// What the recording pass found out about an extension, so that the take-over does not read (and
// record) it again.
enum class OwnerCheck {
    NotChecked,  // not wanted, or its owner could not be recorded: the take-over looks again
    Recorded,
    AlreadyOurs,
    NotKept,  // recorded in a settings file that could not be saved: not taken
};

// Every previous owner is on disk before the first type is taken: a run ended at any point can
// then be undone. A settings file is otherwise only written at exit; one save covers the whole run.
// One entry per extension, in table order.
std::vector<OwnerCheck> RecordOwners(const IntegrationOptions& options)
{
    std::vector<OwnerCheck> checks;
    if (!GetSettingsStore().IntegrationAllowed()) return checks;
    bool any = false;
    for (size_t row = 0; row < kArchiveTypeCount; ++row) {
        for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[row].extensionGroup)) {
            OwnerCheck check = OwnerCheck::NotChecked;
            if (options.associate[row]) {
                const ClassState state = ReadClassState(extension);
                if (IsProductClass(state)) {
                    KeepExtensionRecordForMachine(extension);
                    check = OwnerCheck::AlreadyOurs;
                } else if (SavePreviousOwner(extension, state, true, false)) {
                    check = OwnerCheck::Recorded;
                    any = true;
                }
            }
            checks.push_back(check);
        }
    }
    const ClassState volume = ReadClassState(kVolumeExtension);
    if (IsVolumeClass(volume))
        KeepExtensionRecordForMachine(kVolumeExtension);
    else
        any = SavePreviousOwner(kVolumeExtension, volume, false, false) || any;
    if (any && !SettingsFileOnDisk()) {
        for (OwnerCheck& check : checks)
            if (check == OwnerCheck::Recorded) check = OwnerCheck::NotKept;
    }
    return checks;
}

}  // namespace

bool IsAssociatedWithProduct(const std::wstring& extension) { return IsProductClass(ReadClassState(extension)); }

void RecordPreviousOwners(const IntegrationOptions& options) { RecordOwners(options); }

namespace {

// ours: the extension's class is the archiver's now.
GiveBackStep PlanStep(const std::wstring& extension, bool ours, bool hasTemplate)
{
    GiveBackStep step;
    step.extension = extension;
    step.ours = ours;
    step.hasTemplate = hasTemplate;
    if (!ours && !hasTemplate) return step;
    step.record = RecordOf(extension);
    // Another program may have taken the type back and left our entry, naming a file that is about
    // to go. The template's key lies below the extension's: it goes first, or the extension's key
    // would still have a subkey when its own removal is tried.
    if (hasTemplate) step.templatePlan = PlanTemplateRestore(extension, step.record);
    if (ours) PlanClassReturn(step);
    return step;
}

GiveBackStep PlanExtension(size_t row, const std::wstring& extension)
{
    const bool hasTemplate = kArchiveTypeTable[row].newFileTemplate != TemplateKind::None;
    return PlanStep(extension, IsAssociatedWithProduct(extension), hasTemplate);
}

GiveBackStep PlanVolumeExtension()
{
    return PlanStep(kVolumeExtension, IsVolumeClass(ReadClassState(kVolumeExtension)), false);
}

void GiveBack(const GiveBackStep& step)
{
    if (step.hasTemplate) RestoreNewFileTemplate(step.templatePlan);
    if (step.ours) RestorePreviousClass(step);
}

// check: what this run found out about the extension's owner just before.
void Associate(const std::wstring& extension, RowChange change, TemplateKind kind, ShellExtension shellExt,
               OwnerCheck check)
{
    const bool associate = change == RowChange::Apply;
    const bool isZip = kind == TemplateKind::Zip;
    // With the classes root out of bounds every read there gives nothing: a record saved now would
    // overwrite the real previous owner with "no key".
    if (!GetSettingsStore().IntegrationAllowed()) return;
    const bool hasTemplate = kind != TemplateKind::None;
    // Giving a type back never looks at the template switches.
    const bool templateWanted = associate && NewFileTemplateWanted(shellExt, kind);
    bool taken = false;
    if (associate) {
        if (check == OwnerCheck::NotKept) {
            LogLine(L"left " + extension + L" to its owner: the settings file that holds its record cannot be saved");
            return;
        }
        if (check == OwnerCheck::NotChecked) {
            const ClassState state = ReadClassState(extension);
            if (IsProductClass(state))
                KeepExtensionRecordForMachine(extension);
            else if (!SavePreviousOwner(extension, state, true)) {
                LogLine(L"left " + extension + L" to its owner: its owner could not be recorded");
                return;
            }
        } else if (check == OwnerCheck::AlreadyOurs) {
            LogLine(extension + L" is already the archiver's: its record stays as it is");
        }
        // A write that succeeded is what a read would find; only a refused one leaves the owner open.
        // A refused write is in the log already, with its cause, as every registry write's is.
        taken = WriteString(HKEY_CLASSES_ROOT, extension, L"", isZip ? kZipClass : kArchiveClass) == ERROR_SUCCESS;
        if (taken) LogLine(L"took " + extension + L" for " + (isZip ? kZipClass : kArchiveClass));
        if (templateWanted && hasTemplate) InstallNewFileTemplate(extension, kind);
    }
    const bool ours = taken || IsAssociatedWithProduct(extension);
    if (!associate) {
        GiveBack(PlanStep(extension, ours, hasTemplate));
    } else if (ours && !templateWanted && hasTemplate) {
        RestoreNewFileTemplate(extension, RecordOf(extension));
    }
}

}  // namespace

void AssociateExtension(const std::wstring& extension, RowChange change, TemplateKind kind, ShellExtension shellExt)
{
    Associate(extension, change, kind, shellExt, OwnerCheck::NotChecked);
}

void ApplyAssociations(const IntegrationOptions& options)
{
    const std::vector<OwnerCheck> checks = RecordOwners(options);
    size_t next = 0;
    for (size_t row = 0; row < kArchiveTypeCount; ++row) {
        for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[row].extensionGroup)) {
            const OwnerCheck check = next < checks.size() ? checks[next] : OwnerCheck::NotChecked;
            ++next;
            Associate(extension, options.associate[row] ? RowChange::Apply : RowChange::Remove,
                      kArchiveTypeTable[row].newFileTemplate,
                      options.shellExt ? ShellExtension::On : ShellExtension::Off, check);
        }
    }
}

std::vector<GiveBackStep> PlanGiveBack()
{
    std::vector<GiveBackStep> steps;
    if (GetSettingsStore().IntegrationAllowed()) {
        for (size_t row = 0; row < kArchiveTypeCount; ++row) {
            for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[row].extensionGroup)) {
                GiveBackStep step = PlanExtension(row, extension);
                if (step.ours || step.templatePlan.acts) steps.push_back(std::move(step));
            }
        }
    }
    GiveBackStep volume = PlanVolumeExtension();
    if (volume.ours) steps.push_back(std::move(volume));
    return steps;
}

std::wstring GiveBackText(const GiveBackStep& step)
{
    return step.extension + L" back: " + OwnerText(step.record) + L", from " +
           (step.record.source ? step.record.source : L"no record (the default value is only emptied)");
}

void GiveBackAssociations()
{
    // With the classes root out of bounds every read there gives nothing.
    if (!GetSettingsStore().IntegrationAllowed()) return;
    // Each type is decided just before it is given back, as a preview decides it.
    for (size_t row = 0; row < kArchiveTypeCount; ++row) {
        for (const std::wstring& extension : SplitExtensionGroup(kArchiveTypeTable[row].extensionGroup))
            GiveBack(PlanExtension(row, extension));
    }
}

bool RegisterAssociationClasses(const std::wstring& archiveIcon, const std::wstring& volumeIcon)
{
    // Three rows to a class: its name, its open command and its icon, "Korvid.REV" last.
    const std::vector<RegistrationRow> rows = AssociationClassRows(archiveIcon, volumeIcon);
    const size_t volumeRows = 6;
    // Without rights to the classes root nothing else would succeed either.
    if (ApplyRow(rows.front()) == ERROR_ACCESS_DENIED) return false;
    ApplyRows(std::vector<RegistrationRow>(rows.begin() + 1, rows.begin() + volumeRows));

    // ".rev" may belong to another program: remember it as for every other extension, and leave it
    // to that program when it could not be remembered.
    const ClassState volume = ReadClassState(kVolumeExtension);
    bool takeVolume = true;
    if (IsVolumeClass(volume))
        KeepExtensionRecordForMachine(kVolumeExtension);
    else
        takeVolume = SavePreviousOwner(kVolumeExtension, volume, false);
    if (takeVolume && WriteString(HKEY_CLASSES_ROOT, kVolumeExtension, L"", kVolumeClass) == ERROR_SUCCESS)
        LogLine(std::wstring(L"took ") + kVolumeExtension + L" for " + kVolumeClass);
    ApplyRows(std::vector<RegistrationRow>(rows.begin() + volumeRows, rows.end()));
    return true;
}

void NotifyAssociationsChanged(bool waitForDelivery)
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, waitForDelivery ? SHCNF_FLUSH : SHCNF_IDLIST, nullptr, nullptr);
}

void RestoreRevExtension()
{
    const GiveBackStep step = PlanVolumeExtension();
    if (step.ours) GiveBack(step);
}
