#include "integration/new_file_templates.h"

#include <windows.h>

#include "fs/disk_file.h"
#include "fs/path.h"
#include "integration/archive_types.h"
#include "settings/registry_access.h"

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

std::wstring ShellNewKey(const std::wstring& extension) { return extension + L"\\ShellNew"; }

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

bool NewFileTemplateWanted(bool shellExt, bool isKbx, bool isZip)
{
    const bool kbxWanted = ReadDwordUser(kMenuItemsKey, L"NewKBX", 1) != 0;
    const bool zipWanted = ReadDwordUser(kMenuItemsKey, L"NewZIP", 1) != 0;
    return shellExt && !(isKbx && !kbxWanted) && !(isZip && !zipWanted);
}

std::wstring ReadNewFileTemplate(const std::wstring& extension)
{
    const std::wstring key = ShellNewKey(extension);
    std::wstring fileName;
    ReadStringValue(HKEY_CLASSES_ROOT, key, L"FileName", fileName, L"");
    std::wstring nullFile;
    const bool hasNullFile = ReadStringValue(HKEY_CLASSES_ROOT, key, L"NullFile", nullFile, L"");
    if (fileName.empty() && hasNullFile) return L"*";
    return fileName;
}

void InstallNewFileTemplate(const std::wstring& extension, bool isKbx)
{
    const std::wstring key = ShellNewKey(extension);
    DeleteKey(HKEY_CLASSES_ROOT, key);
    const std::wstring path = ExecutableSiblingPath(isKbx ? kKbxTemplateName : kZipTemplateName);
    if (isKbx) {
        WriteTemplateFile(path, kKbxTemplateBytes, sizeof(kKbxTemplateBytes));
    } else {
        WriteTemplateFile(path, kZipTemplateBytes, sizeof(kZipTemplateBytes));
    }
    WriteString(HKEY_CLASSES_ROOT, key, L"FileName", path);
}

void RestoreNewFileTemplate(const std::wstring& extension, bool existed)
{
    const std::wstring key = ShellNewKey(extension);
    if (!existed) {
        DeleteKey(HKEY_CLASSES_ROOT, key);
        return;
    }
    std::wstring previous;
    ReadStringValueUser(ExtensionSetupKey(extension), L"ShellNew", previous, L"");
    DeleteValue(HKEY_CLASSES_ROOT, key, L"FileName");
    if (previous.empty()) {
        // There was no entry before ours: the key we made goes too, so the type gets no empty one.
        DeleteKey(HKEY_CLASSES_ROOT, key);
    } else if (previous[0] == L'*') {
        WriteString(HKEY_CLASSES_ROOT, key, L"NullFile", L"");
    } else {
        WriteString(HKEY_CLASSES_ROOT, key, L"FileName", previous);
    }
}
