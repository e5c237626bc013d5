#include "integration/new_file_templates.h"

#include <windows.h>

#include "fs/disk_file.h"
#include "fs/path.h"
#include "integration/archive_types.h"
#include "integration/extension_records.h"
#include "settings/classes_values.h"
#include "settings/registry_access.h"
#include "util/text_compare.h"

const wchar_t kKbxTemplateName[] = L"kbxnew.dat";
const wchar_t kZipTemplateName[] = L"zipnew.dat";

// The product format's minimal empty archive: the signature, a main header without flags and the
// end-of-archive block.
const unsigned char kKbxTemplateBytes[24] = {0x4B, 0x42, 0x58, 0x21, 0x1A, 0x07, 0x01, 0x00, 0x33, 0x92, 0xB5, 0xE5,
                                             0x0A, 0x01, 0x05, 0x06, 0x00, 0x05, 0x01, 0x01, 0x80, 0x80, 0x00, 0x00};
// The ZIP end-of-central-directory record alone: an archive with no entries.
const unsigned char kZipTemplateBytes[22] = {0x50, 0x4B, 0x05, 0x06};

namespace {

const wchar_t kMenuItemsKey[] = L"Setup\\MenuItems";
const wchar_t kFileNameValue[] = L"FileName";
const wchar_t kNullFileValue[] = L"NullFile";
// Names of the set-aside copies: the prefix, then the value's own name. The shell reads only the
// names it knows, so the copies change nothing while our entry is in place.
const wchar_t kSetAsidePrefix[] = L"Korvid.Saved.";
const size_t kSetAsidePrefixLength = sizeof(kSetAsidePrefix) / sizeof(kSetAsidePrefix[0]) - 1;

std::wstring ShellNewKey(const std::wstring& extension) { return extension + L"\\ShellNew"; }

bool SameName(const std::wstring& left, const wchar_t* right) { return CompareTextNoCase(left.c_str(), right) == 0; }

bool IsSetAside(const RegistryValue& value)
{
    return CompareTextNoCaseN(value.name.c_str(), kSetAsidePrefix, kSetAsidePrefixLength) == 0;
}

const RegistryValue* FindValue(const ClassesKeyContents& contents, const wchar_t* name)
{
    for (const RegistryValue& value : contents.values)
        if (SameName(value.name, name)) return &value;
    return nullptr;
}

// Our template is known by its file name wherever it lies: an installation in another folder, or
// one moved since, still names one of ours. Either template counts: a type may still name the
// other one after a damaged run.
bool NamesOurTemplate(const ClassesKeyContents& contents)
{
    const RegistryValue* fileName = FindValue(contents, kFileNameValue);
    std::wstring text;
    if (fileName == nullptr || !RegistryValueText(*fileName, text)) return false;
    const size_t separator = text.find_last_of(L"\\/");
    const std::wstring name = separator == std::wstring::npos ? text : text.substr(separator + 1);
    return SameName(name, kKbxTemplateName) || SameName(name, kZipTemplateName);
}

bool AnySetAside(const ClassesKeyContents& contents)
{
    for (const RegistryValue& value : contents.values)
        if (IsSetAside(value)) return true;
    return false;
}

// Copies every value of the other program's entry aside, and only when all copies are written
// removes the originals. Copies already there (given back before, but one could not be) are never
// overwritten: nothing is set aside then.
bool SetEntryAside(const std::wstring& key, const ClassesKeyContents& contents)
{
    if (AnySetAside(contents)) return false;
    std::vector<const RegistryValue*> entry;
    for (const RegistryValue& value : contents.values) entry.push_back(&value);
    std::vector<std::wstring> written;
    for (const RegistryValue* value : entry) {
        RegistryValue copy = *value;
        copy.name = kSetAsidePrefix + value->name;
        if (WriteClassesValue(key, copy) != ERROR_SUCCESS) {
            for (const std::wstring& name : written) DeleteValue(HKEY_CLASSES_ROOT, key, name);
            return false;
        }
        written.push_back(copy.name);
    }
    for (const RegistryValue* value : entry) DeleteValue(HKEY_CLASSES_ROOT, key, value->name);
    return true;
}

// A value of the same name that another program wrote meanwhile is newer than the copy and stays;
// one that is missing comes back, also when our entry is gone already (a run ended half-way, or a
// program that took the type back and removed only our value).
std::vector<SetAsideReturn> PlanSetAsideReturn(const ClassesKeyContents& contents, bool oursRemoved)
{
    std::vector<SetAsideReturn> returns;
    for (const RegistryValue& value : contents.values) {
        if (!IsSetAside(value)) continue;
        SetAsideReturn back;
        back.original = value;
        back.original.name = value.name.substr(kSetAsidePrefixLength);
        back.copyName = value.name;
        const bool present = FindValue(contents, back.original.name.c_str()) != nullptr &&
                             !(oursRemoved && SameName(back.original.name, kFileNameValue));
        back.writeBack = !present;
        returns.push_back(std::move(back));
    }
    return returns;
}

// A copy whose original could not be written back stays, to be given back by a later run.
void GiveSetAsideBack(const std::wstring& key, const std::vector<SetAsideReturn>& returns)
{
    for (const SetAsideReturn& back : returns) {
        if (back.writeBack && WriteClassesValue(key, back.original) != ERROR_SUCCESS) continue;
        DeleteValue(HKEY_CLASSES_ROOT, key, back.copyName);
    }
}

void GiveSetAsideBack(const std::wstring& key, const ClassesKeyContents& contents, bool oursRemoved)
{
    GiveSetAsideBack(key, PlanSetAsideReturn(contents, oursRemoved));
}

// What installations without set-aside copies remembered: a template path, or "*" for an empty file.
void PlanRememberedReturn(const ExtensionRecord& record, TemplateRestorePlan& plan)
{
    const std::wstring& previous = record.newFileTemplate;
    if (!record.hasTemplate || previous.empty()) return;
    if (previous[0] == L'*') {
        plan.rememberedName = kNullFileValue;
        plan.rememberedText.clear();
    } else {
        plan.rememberedName = kFileNameValue;
        plan.rememberedText = previous;
    }
}

bool HasSize(const std::wstring& path, int64_t size)
{
    DiskFile file;
    return file.Open(path, 0) && file.FileLength() == size;
}

void WriteTemplateFile(const std::wstring& path, const unsigned char* bytes, size_t size)
{
    if (HasSize(path, static_cast<int64_t>(size))) return;
    DiskFile file;
    if (!file.Create(path, DiskFile::kCreateWriteOnly)) return;
    file.Write(bytes, size);
    file.Close();
}

}  // namespace

bool NewFileTemplateWanted(ShellExtension shellExt, TemplateKind kind)
{
    // Each switch is read only for its own type: a setup asks for every extension.
    if (shellExt == ShellExtension::Off) return false;
    if (kind == TemplateKind::Kbx && ReadDwordUser(kMenuItemsKey, L"NewKBX", 1) == 0) return false;
    return !(kind == TemplateKind::Zip && ReadDwordUser(kMenuItemsKey, L"NewZIP", 1) == 0);
}

bool ReadNewFileTemplate(const std::wstring& extension, std::wstring& text)
{
    ClassesKeyContents contents;
    const ClassesRead read = ReadClassesKey(ShellNewKey(extension), contents);
    if (read == ClassesRead::Unreadable || NamesOurTemplate(contents)) return false;
    text.clear();
    const RegistryValue* fileName = FindValue(contents, kFileNameValue);
    if (fileName != nullptr) RegistryValueText(*fileName, text);
    if (text.empty() && FindValue(contents, kNullFileValue) != nullptr) text = L"*";
    return true;
}

void InstallNewFileTemplate(const std::wstring& extension, TemplateKind kind)
{
    const bool isKbx = kind == TemplateKind::Kbx;
    const std::wstring key = ShellNewKey(extension);
    ClassesKeyContents contents;
    ClassesRead read = ReadClassesKey(key, contents);
    if (read == ClassesRead::Unreadable) return;
    if (read == ClassesRead::Read && !NamesOurTemplate(contents) && AnySetAside(contents)) {
        // Copies without our entry: a run ended half-way, or a cleaner took only our value. They
        // hold another program's entry, which comes back before the key is looked at again.
        GiveSetAsideBack(key, contents, false);
        read = ReadClassesKey(key, contents);
        if (read == ClassesRead::Unreadable) return;
    }
    if (read == ClassesRead::Read && !NamesOurTemplate(contents)) {
        if (contents.subkeys != 0 || contents.values.empty() || !SetEntryAside(key, contents)) return;
    }
    const std::wstring path = ExecutableSiblingPath(isKbx ? kKbxTemplateName : kZipTemplateName);
    if (isKbx) {
        WriteTemplateFile(path, kKbxTemplateBytes, sizeof(kKbxTemplateBytes));
    } else {
        WriteTemplateFile(path, kZipTemplateBytes, sizeof(kZipTemplateBytes));
    }
    WriteString(HKEY_CLASSES_ROOT, key, kFileNameValue, path);
}

TemplateRestorePlan PlanTemplateRestore(const std::wstring& extension, const ExtensionRecord& record)
{
    TemplateRestorePlan plan;
    plan.key = ShellNewKey(extension);
    ClassesKeyContents contents;
    if (ReadClassesKey(plan.key, contents) != ClassesRead::Read) return plan;
    const bool ours = NamesOurTemplate(contents);
    const bool anySetAside = AnySetAside(contents);
    if (!ours && !anySetAside) return plan;
    plan.acts = true;
    plan.removeOurs = ours;
    if (anySetAside) {
        plan.setAside = PlanSetAsideReturn(contents, ours);
    } else if (record.existed) {
        PlanRememberedReturn(record, plan);
    }
    // What the key holds afterwards: its values less ours and the copies, with what comes back.
    size_t left = 0;
    for (const RegistryValue& value : contents.values) {
        if (ours && SameName(value.name, kFileNameValue)) continue;
        if (IsSetAside(value)) continue;
        ++left;
    }
    for (const SetAsideReturn& back : plan.setAside)
        if (back.writeBack) ++left;
    if (!plan.rememberedName.empty()) ++left;
    plan.keyGoes = left == 0 && contents.subkeys == 0;
    return plan;
}

void RestoreNewFileTemplate(const TemplateRestorePlan& plan)
{
    if (!plan.acts) return;
    if (plan.removeOurs) DeleteValue(HKEY_CLASSES_ROOT, plan.key, kFileNameValue);
    GiveSetAsideBack(plan.key, plan.setAside);
    if (!plan.rememberedName.empty())
        WriteString(HKEY_CLASSES_ROOT, plan.key, plan.rememberedName, plan.rememberedText);
    // Empty now only when we made it: an entry of another program is never set aside from an
    // empty key, and what is given back fills the key again.
    DeleteClassesKeyIfEmpty(plan.key);
}

void RestoreNewFileTemplate(const std::wstring& extension, const ExtensionRecord& record)
{
    RestoreNewFileTemplate(PlanTemplateRestore(extension, record));
}
