#include "fs/held_entries.h"

#include <winternl.h>

#include <cstddef>
#include <cstring>
#include <utility>

#include "fs/path.h"
#include "fs/second_attempt.h"
#include "util/module_function.h"
#include "util/text_compare.h"

namespace {

// The native file calls open relative to a folder's handle and delete by disposition on every
// Windows the program serves; no import library names them, so they are looked up in ntdll.
using CreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                        ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using QueryDirectoryCall = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG, int, BOOLEAN,
                                            PUNICODE_STRING, BOOLEAN);
using FileInformationCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, int);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);
using QueryObjectCall = NTSTATUS(NTAPI*)(HANDLE, int, PVOID, ULONG, PULONG);

struct NativeCalls {
    CreateFileCall createFile = LoadedModuleFunction<CreateFileCall>(L"ntdll.dll", "NtCreateFile");
    QueryDirectoryCall queryDirectory = LoadedModuleFunction<QueryDirectoryCall>(L"ntdll.dll", "NtQueryDirectoryFile");
    FileInformationCall queryInformation =
        LoadedModuleFunction<FileInformationCall>(L"ntdll.dll", "NtQueryInformationFile");
    FileInformationCall setInformation = LoadedModuleFunction<FileInformationCall>(L"ntdll.dll", "NtSetInformationFile");
    StatusToErrorCall statusToError = LoadedModuleFunction<StatusToErrorCall>(L"ntdll.dll", "RtlNtStatusToDosError");
    QueryObjectCall queryObject = LoadedModuleFunction<QueryObjectCall>(L"ntdll.dll", "NtQueryObject");

    bool Loaded() const
    {
        return createFile && queryDirectory && queryInformation && setInformation && statusToError && queryObject;
    }
};

const NativeCalls& Native()
{
    static const NativeCalls calls;
    return calls;
}

const int kDirectoryInformation = 1;
const int kBasicInformation = 4;
const int kNameInformation = 9;
const int kAllInformation = 18;
const int kRenameInformation = 10;
const int kDispositionInformation = 13;
const int kObjectNameInformation = 1;

const NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
const NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
const NTSTATUS kSharingViolation = static_cast<NTSTATUS>(0xC0000043);
const NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
const NTSTATUS kCannotDelete = static_cast<NTSTATUS>(0xC0000121);
const NTSTATUS kNameNotFound = static_cast<NTSTATUS>(0xC0000034);
const NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003A);
const NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

const uint32_t kAttributesInTheWay = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const ACCESS_MASK kDeleteAccess =
    DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
const ACCESS_MASK kLookAccess = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct BasicInformation {
    LARGE_INTEGER creationTime;
    LARGE_INTEGER lastAccessTime;
    LARGE_INTEGER lastWriteTime;
    LARGE_INTEGER changeTime;
    ULONG attributes;
};

DWORD ErrorOf(NTSTATUS status) { return status >= 0 ? ERROR_SUCCESS : Native().statusToError(status); }

bool IsSingleName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name) {
        if (IsSeparator(c) || c == 0) return false;
    }
    return true;
}

DWORD QueryAttributes(HANDLE handle, uint32_t& attributes)
{
    BasicInformation basic{};
    IO_STATUS_BLOCK io{};
    NTSTATUS status = Native().queryInformation(handle, &io, &basic, sizeof(basic), kBasicInformation);
    if (status >= 0) attributes = basic.attributes;
    return ErrorOf(status);
}

DWORD QueryVolumeName(HANDLE handle, std::wstring& name)
{
    // Asked once per entry: a buffer for every name but the longest on the stack, and one for the
    // longest the system has only when that is too small.
    ULONG small[1 + 512];
    std::vector<ULONG> large;
    ULONG* buffer = small;
    ULONG bytes = sizeof(small);
    IO_STATUS_BLOCK io{};
    NTSTATUS status = Native().queryInformation(handle, &io, buffer, bytes, kNameInformation);
    if (status < 0 || status == kBufferOverflow) {
        large.resize(1 + (kLongestPath * sizeof(wchar_t) + sizeof(ULONG)) / sizeof(ULONG) + 1);
        buffer = large.data();
        bytes = static_cast<ULONG>(large.size() * sizeof(ULONG));
        status = Native().queryInformation(handle, &io, buffer, bytes, kNameInformation);
        if (status < 0) return ErrorOf(status);
    }
    size_t length = buffer[0] / sizeof(wchar_t);
    const size_t room = (bytes - sizeof(ULONG)) / sizeof(wchar_t);
    if (length > room) length = room;
    if (length > kLongestPath) length = kLongestPath;
    name.assign(reinterpret_cast<const wchar_t*>(buffer + 1), length);
    return ERROR_SUCCESS;
}

// Whether two names of entries on a volume name the same entry, component by component. Dots and
// spaces that end a component are not compared: Wine leaves them out of a folder's own name (not
// of the names below it). The system where that matters follows no link on open, and there the
// handle's own reparse point is what tells a link.
bool SameVolumeName(const std::wstring& left, const std::wstring& right)
{
    size_t l = 0;
    size_t r = 0;
    for (;;) {
        size_t lEnd = l;
        while (lEnd < left.size() && !IsSeparator(left[lEnd])) ++lEnd;
        size_t rEnd = r;
        while (rEnd < right.size() && !IsSeparator(right[rEnd])) ++rEnd;
        size_t lStop = lEnd;
        while (lStop > l && (left[lStop - 1] == L' ' || left[lStop - 1] == L'.')) --lStop;
        size_t rStop = rEnd;
        while (rStop > r && (right[rStop - 1] == L' ' || right[rStop - 1] == L'.')) --rStop;
        // "." and ".." are never names here; a component of dots only keeps them.
        if (lStop == l) lStop = lEnd;
        if (rStop == r) rStop = rEnd;
        if (CompareUpcasedOrdinal(left.c_str() + l, lStop - l, right.c_str() + r, rStop - r) != 0) return false;
        const bool leftDone = lEnd >= left.size();
        const bool rightDone = rEnd >= right.size();
        if (leftDone || rightDone) return leftDone && rightDone;
        l = lEnd + 1;
        r = rEnd + 1;
    }
}

// What the handle shows of itself: its attributes and its name.
// Attributes and name in one query, for the common name that fits a buffer on the stack: each
// query is a trip to the file system, made for every entry a deletion reaches. False when the
// answer is not complete (a longer name, or a system that refuses the combined query).
bool DescribeAtOnce(HeldEntry& entry)
{
    struct AllInformation {
        BasicInformation basic;
        LARGE_INTEGER allocationSize;
        LARGE_INTEGER endOfFile;
        ULONG numberOfLinks;
        BOOLEAN deletePending;
        BOOLEAN directory;
        LARGE_INTEGER indexNumber;
        ULONG eaSize;
        ACCESS_MASK accessFlags;
        LARGE_INTEGER currentByteOffset;
        ULONG mode;
        ULONG alignmentRequirement;
        ULONG nameLength;
        wchar_t name[512];
    } all;
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = Native().queryInformation(entry.handle.get(), &io, &all, sizeof(all), kAllInformation);
    if (status != 0) return false;
    const size_t length = all.nameLength / sizeof(wchar_t);
    if (length > sizeof(all.name) / sizeof(all.name[0])) return false;
    entry.attributes = all.basic.attributes;
    entry.volumeName.assign(all.name, length);
    return true;
}

DWORD Describe(HeldEntry& entry)
{
    if (DescribeAtOnce(entry)) {
        entry.reparsePoint = (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        return ERROR_SUCCESS;
    }
    DWORD error = QueryAttributes(entry.handle.get(), entry.attributes);
    if (error == ERROR_SUCCESS) error = QueryVolumeName(entry.handle.get(), entry.volumeName);
    if (error != ERROR_SUCCESS) return error;
    entry.reparsePoint = (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return ERROR_SUCCESS;
}

NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, HANDLE& out, ULONG options = 0)
{
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    out = nullptr;
    NTSTATUS status = Native().createFile(
        &out, access, &attributes, &io, nullptr, 0, kShareAll, FILE_OPEN,
        FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT | options, nullptr, 0);
    if (status < 0) out = nullptr;
    return status;
}

NTSTATUS SetDispositionStatus(HeldEntry& entry)
{
    struct {
        BOOLEAN deleteFile;
    } disposition{TRUE};
    IO_STATUS_BLOCK io{};
    NTSTATUS status =
        Native().setInformation(entry.handle.get(), &io, &disposition, sizeof(disposition), kDispositionInformation);
    // Gone as the handle closes.
    if (status >= 0) entry.handle.reset();
    return status;
}

DWORD SetDisposition(HeldEntry& entry) { return ErrorOf(SetDispositionStatus(entry)); }

// Read-only, hidden and system cleared through the handle; true when done.
bool ClearAttributesInTheWay(HeldEntry& entry)
{
    // Times left at zero stay as they are; "normal" is how the call spells no attributes.
    BasicInformation basic{};
    basic.attributes = FILE_ATTRIBUTE_NORMAL;
    IO_STATUS_BLOCK io{};
    if (Native().setInformation(entry.handle.get(), &io, &basic, sizeof(basic), kBasicInformation) < 0) return false;
    entry.attributes &= ~kAttributesInTheWay;
    return true;
}

// The name the object manager gives the object of a handle: "\Device\HarddiskVolume1\folder\name"
// on Windows, the name of what the system opened in the end under Wine. One call to the system,
// where the file's own name information costs two under Wine.
DWORD QueryObjectName(HANDLE handle, std::wstring& name)
{
    // A buffer for every name but the longest on the stack, and one of the size the system asks
    // for only when that is too small.
    ULONGLONG small[(sizeof(UNICODE_STRING) + 520 * sizeof(wchar_t)) / sizeof(ULONGLONG)];
    std::vector<ULONGLONG> large;
    void* buffer = small;
    ULONG needed = 0;
    NTSTATUS status = Native().queryObject(handle, kObjectNameInformation, buffer, sizeof(small), &needed);
    if ((status == kBufferOverflow || status == kInfoLengthMismatch) && needed > sizeof(small) &&
        needed <= sizeof(UNICODE_STRING) + (kLongestPath + 1) * sizeof(wchar_t) * 2) {
        large.resize(needed / sizeof(ULONGLONG) + 1);
        buffer = large.data();
        status = Native().queryObject(handle, kObjectNameInformation, buffer,
                                      static_cast<ULONG>(large.size() * sizeof(ULONGLONG)), &needed);
    }
    if (status < 0 || status == kBufferOverflow) return status < 0 ? ErrorOf(status) : ERROR_MORE_DATA;
    const UNICODE_STRING* text = static_cast<const UNICODE_STRING*>(buffer);
    if (text->Buffer == nullptr) return ERROR_INVALID_NAME;
    name.assign(text->Buffer, text->Length / sizeof(wchar_t));
    return name.empty() ? static_cast<DWORD>(ERROR_INVALID_NAME) : static_cast<DWORD>(ERROR_SUCCESS);
}

// The components of a relative path, empty ones (doubled separators) left out.
std::vector<std::wstring> Components(const std::wstring& relative)
{
    std::vector<std::wstring> components;
    size_t begin = 0;
    while (begin < relative.size()) {
        size_t end = begin;
        while (end < relative.size() && !IsSeparator(relative[end])) ++end;
        if (end > begin) components.push_back(relative.substr(begin, end - begin));
        begin = end + 1;
    }
    return components;
}

// A folder on the way to an entry: it must be a real folder, never a link.
DWORD HoldFolderIn(const HeldEntry& folder, const std::wstring& name, HeldEntry& out)
{
    const DWORD error = HoldEntryIn(folder, name, out);
    if (error != ERROR_SUCCESS) return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
    if (out.IsLink()) {
        out = HeldEntry();
        return kLinkRefused;
    }
    if (!out.IsFolder()) {
        out = HeldEntry();
        return ERROR_PATH_NOT_FOUND;
    }
    return ERROR_SUCCESS;
}

// A list's entry held for its deletion with the fewest calls to the system: one open, as a file
// only (a folder refuses it), and one question for the name of what was opened, which a system
// that followed a link although told not to (Wine) answers with the name of what the link leads
// to. Anything the open refuses but a missing entry is held as HoldEntryIn holds it.
DWORD HoldFileIn(const HeldEntry& folder, const std::wstring& name, HeldEntry& out)
{
    out = HeldEntry();
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    if (!folder.handle || !IsSingleName(name)) return ERROR_INVALID_NAME;
    if (name.size() > kLongestPath) return ERROR_FILENAME_EXCED_RANGE;
    if (folder.objectName.empty() && QueryObjectName(folder.handle.get(), folder.objectName) != ERROR_SUCCESS)
        return HoldEntryIn(folder, name, out);
    HANDLE handle = nullptr;
    const NTSTATUS status = OpenRelative(folder.handle.get(), name, kDeleteAccess, handle, FILE_NON_DIRECTORY_FILE);
    if (status == kNameNotFound || status == kPathNotFound) return ErrorOf(status);
    if (status < 0) return HoldEntryIn(folder, name, out);
    out.handle.reset(handle);
    std::wstring opened;
    if (QueryObjectName(handle, opened) != ERROR_SUCCESS) return HoldEntryIn(folder, name, out);
    std::wstring expected = folder.objectName;
    if (!IsSeparator(expected.back())) expected += L'\\';
    expected += name;
    out.openedElsewhere = !SameVolumeName(expected, opened);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD HoldFolderByPath(const std::wstring& path, HeldEntry& out)
{
    out = HeldEntry();
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    const auto open = [&path](ACCESS_MASK access) {
        return CallWithSecondAttempt(
            path,
            [access](const std::wstring& p) {
                return CreateFileW(p.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr);
            },
            [](HANDLE h) { return h == INVALID_HANDLE_VALUE; });
    };
    HANDLE handle = open(FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE);
    // Entries are opened through a folder that may not be listed by this account.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) handle = open(kLookAccess);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    out.handle.reset(handle);
    DWORD error = Describe(out);
    if (error != ERROR_SUCCESS) return error;
    // Reached through the path as the caller gave it: a link on its way is the caller's choice.
    out.reparsePoint = false;
    if (!out.IsFolder()) {
        out = HeldEntry();
        return ERROR_DIRECTORY;
    }
    return ERROR_SUCCESS;
}

DWORD HoldAtPath(const std::wstring& path, HeldEntry& folder, HeldEntry& entry)
{
    folder = HeldEntry();
    entry = HeldEntry();
    if (!IsCallablePath(path)) return ERROR_INVALID_NAME;
    const std::wstring name = NamePart(path);
    std::wstring folderPath = path;
    FolderOf(folderPath);
    if (folderPath.empty()) folderPath = L".";
    // An extended-length drive ("\\?\C:") names the volume itself; its root folder is meant.
    if (folderPath.back() == L':' && folderPath.size() > 2) folderPath += L'\\';
    if (!IsSingleName(name)) return ERROR_INVALID_NAME;
    DWORD error = HoldFolderByPath(folderPath, folder);
    if (error != ERROR_SUCCESS) return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
    return HoldEntryIn(folder, name, entry);
}

DWORD HoldEntryIn(const HeldEntry& folder, const std::wstring& name, HeldEntry& out)
{
    out = HeldEntry();
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    if (!folder.handle || !IsSingleName(name)) return ERROR_INVALID_NAME;
    if (name.size() > kLongestPath) return ERROR_FILENAME_EXCED_RANGE;
    HANDLE handle = nullptr;
    NTSTATUS status = OpenRelative(folder.handle.get(), name, kDeleteAccess, handle);
    if (status == kSharingViolation || status == kAccessDenied) {
        // Still looked at, so that the caller learns what it is and why it stays.
        out.deleteRefused = ErrorOf(status);
        status = OpenRelative(folder.handle.get(), name, kLookAccess, handle);
    }
    if (status < 0) return ErrorOf(status);
    out.handle.reset(handle);
    DWORD error = Describe(out);
    if (error != ERROR_SUCCESS) {
        out = HeldEntry();
        return error;
    }
    // A system that follows a link although told not to names the entry it reached instead.
    std::wstring expected = folder.volumeName;
    if (expected.empty() || !IsSeparator(expected.back())) expected += L'\\';
    expected += name;
    out.openedElsewhere = !SameVolumeName(expected, out.volumeName);
    return ERROR_SUCCESS;
}

DWORD HoldBelow(const HeldEntry& base, const std::wstring& relative, HeldBelow& out)
{
    out = HeldBelow();
    const std::vector<std::wstring> components = Components(relative);
    if (components.empty()) return ERROR_INVALID_NAME;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        HeldEntry next;
        const DWORD error = HoldFolderIn(out.Folder(base), components[i], next);
        if (error != ERROR_SUCCESS) {
            out = HeldBelow();
            return error;
        }
        out.parent = std::move(next);
    }
    out.name = components.back();
    DWORD error = HoldEntryIn(out.Folder(base), out.name, out.entry);
    if (error != ERROR_SUCCESS) out = HeldBelow();
    return error;
}

DWORD HeldFolders::HoldBelow(const std::wstring& relative, ::HeldBelow& out)
{
    out = ::HeldBelow();
    const std::vector<std::wstring> components = Components(relative);
    if (components.empty()) return ERROR_INVALID_NAME;
    const HeldEntry* folder = nullptr;
    DWORD error = Folder(components, components.size() - 1, folder);
    if (error != ERROR_SUCCESS) return error;
    out.name = components.back();
    error = HoldFileIn(*folder, out.name, out.entry);
    if (error != ERROR_SUCCESS) {
        out = ::HeldBelow();
        return error;
    }
    if (folder != &base_) out.sharedParent = folder;
    return ERROR_SUCCESS;
}

void HeldFolders::Clear() { folders_.clear(); }

DWORD HeldFolders::Folder(const std::vector<std::wstring>& components, size_t count, const HeldEntry*& out)
{
    out = &base_;
    // The names of the folders on the way, each the key of its own; the deepest one held already is
    // where the opening starts.
    std::vector<std::wstring> keys(count);
    for (size_t i = 0; i < count; ++i) keys[i] = (i == 0 ? std::wstring() : keys[i - 1] + L'\\') + components[i];
    size_t held = count;
    while (held > 0 && folders_.find(keys[held - 1]) == folders_.end()) --held;
    if (held > 0) out = folders_.find(keys[held - 1])->second.get();
    for (size_t i = held; i < count; ++i) {
        auto next = std::make_unique<HeldEntry>();
        const DWORD error = HoldFolderIn(*out, components[i], *next);
        if (error != ERROR_SUCCESS) return error;
        out = next.get();
        folders_.emplace(keys[i], std::move(next));
    }
    return ERROR_SUCCESS;
}

DWORD ReadFolderNames(const HeldEntry& folder, std::vector<std::wstring>& names)
{
    names.clear();
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    if (!folder.handle || !folder.IsRealFolder()) return ERROR_DIRECTORY;
    std::vector<ULONGLONG> buffer(64 * 1024 / sizeof(ULONGLONG));
    const ULONG bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
    BOOLEAN restart = TRUE;
    for (;;) {
        IO_STATUS_BLOCK io{};
        NTSTATUS status = Native().queryDirectory(folder.handle.get(), nullptr, nullptr, nullptr, &io, buffer.data(),
                                                  bytes, kDirectoryInformation, FALSE, nullptr, restart);
        restart = FALSE;
        if (status == kNoMoreFiles) return ERROR_SUCCESS;
        if (status < 0) return ErrorOf(status);
        const BYTE* at = reinterpret_cast<const BYTE*>(buffer.data());
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(at);
            std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") names.push_back(std::move(name));
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
}

DWORD DeleteHeld(HeldEntry& entry, Attributes attributes)
{
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    if (!entry.handle) return ERROR_INVALID_HANDLE;
    if (entry.IsLink()) return kLinkRefused;
    if (entry.deleteRefused != ERROR_SUCCESS) return entry.deleteRefused;
    bool cleared = false;
    if (attributes == Attributes::Clear && (entry.attributes & kAttributesInTheWay) != 0)
        cleared = ClearAttributesInTheWay(entry);
    NTSTATUS status = SetDispositionStatus(entry);
    // An entry held without its attributes learns of a read-only one only here; one refused for
    // another cause (a program running from it) keeps its attributes.
    if (status == kCannotDelete && attributes == Attributes::Clear && !cleared) {
        uint32_t now = 0;
        if (QueryAttributes(entry.handle.get(), now) == ERROR_SUCCESS && (now & FILE_ATTRIBUTE_READONLY) != 0) {
            entry.attributes = now;
            if (ClearAttributesInTheWay(entry)) status = SetDispositionStatus(entry);
        }
    }
    return ErrorOf(status);
}

DWORD DeleteHeldLink(HeldEntry& entry)
{
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    if (!entry.handle) return ERROR_INVALID_HANDLE;
    // Only a handle that is the link itself: deleting through one the system opened elsewhere would
    // delete what the link leads to.
    if (!entry.reparsePoint || entry.openedElsewhere) return kLinkRefused;
    if (entry.deleteRefused != ERROR_SUCCESS) return entry.deleteRefused;
    return SetDisposition(entry);
}

bool DeleteHeldTree(HeldEntry& folder)
{
    struct Level {
        HeldEntry folder;
        std::vector<std::wstring> names;
        size_t next = 0;
    };
    if (!folder.handle || !folder.IsRealFolder()) return false;
    std::vector<Level> open;
    open.push_back(Level{std::move(folder), {}, 0});
    if (ReadFolderNames(open.back().folder, open.back().names) != ERROR_SUCCESS) return false;
    if (EntriesReadHook()) EntriesReadHook()();
    // Depth first without recursion: a tree may be deeper than the stack would allow.
    while (!open.empty()) {
        Level& level = open.back();
        if (level.next == level.names.size()) {
            HeldEntry emptied = std::move(level.folder);
            open.pop_back();
            const bool gone = DeleteHeld(emptied) == ERROR_SUCCESS;
            if (open.empty()) return gone;
            continue;
        }
        const std::wstring& name = level.names[level.next++];
        HeldEntry child;
        if (HoldEntryIn(level.folder, name, child) != ERROR_SUCCESS) continue;
        if (child.IsLink()) {
            DeleteHeldLink(child);
        } else if (child.IsFolder()) {
            Level inner{std::move(child), {}, 0};
            if (ReadFolderNames(inner.folder, inner.names) != ERROR_SUCCESS) continue;
            if (EntriesReadHook()) EntriesReadHook()();
            open.push_back(std::move(inner));  // level is not used past this point
        } else {
            DeleteHeld(child);
        }
    }
    return false;
}

DWORD RenameHeld(HeldEntry& entry, const HeldEntry& folder, const std::wstring& newName)
{
    if (!Native().Loaded()) return ERROR_PROC_NOT_FOUND;
    if (!entry.handle || !folder.handle) return ERROR_INVALID_HANDLE;
    if (!IsSingleName(newName) || newName.size() > kLongestPath) return ERROR_INVALID_NAME;
    if (entry.deleteRefused != ERROR_SUCCESS) return entry.deleteRefused;
    struct RenameHeader {
        BOOLEAN replaceIfExists;
        HANDLE rootDirectory;
        ULONG nameLength;
        WCHAR name[1];
    };
    const size_t nameOffset = offsetof(RenameHeader, name);
    const size_t nameBytes = newName.size() * sizeof(wchar_t);
    std::vector<ULONGLONG> buffer((nameOffset + nameBytes + sizeof(wchar_t)) / sizeof(ULONGLONG) + 1);
    RenameHeader header{};
    header.replaceIfExists = FALSE;
    header.rootDirectory = folder.handle.get();
    header.nameLength = static_cast<ULONG>(nameBytes);
    BYTE* bytes = reinterpret_cast<BYTE*>(buffer.data());
    std::memcpy(bytes, &header, nameOffset);
    std::memcpy(bytes + nameOffset, newName.data(), nameBytes);
    IO_STATUS_BLOCK io{};
    NTSTATUS status = Native().setInformation(entry.handle.get(), &io, bytes,
                                              static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG)), kRenameInformation);
    return ErrorOf(status);
}

std::function<void()>& EntriesReadHook()
{
    static std::function<void()> hook;
    return hook;
}
