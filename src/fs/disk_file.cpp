/*
 * Wraps one Win32 handle for reading and writing a file, or reads the process's standard input
 * instead once UseStandardInput is called. Open and Create go through CallWithSecondAttempt, so a
 * name refused in its plain form is tried again in its extended-length form. Create records the
 * form that worked, so the destructor can delete exactly that file if it is still open. Read sits
 * on DirectRead: for standard input it fills the buffer and counts the position itself, and for a
 * file a failed read sets cutShort_, after which every Read returns 0.
 */
#include "fs/disk_file.h"

#include <windows.h>

#include <algorithm>

#include "fs/second_attempt.h"

namespace {

// Pipes and consoles refuse large reads; files under a byte-range lock refuse reads across it.
const DWORD kDeviceReadLimit = 20000;
// Both limits are used only as retry sizes, after a larger request has failed; DirectRead never
// starts below them.
const DWORD kLockedReadLimit = 32768;
// Largest single transfer handed to ReadFile or WriteFile.
const size_t kTransferLimit = 0x40000000;

// used, when given, receives the form of the name that gave the handle. Opening an absolute
// path that works at the first attempt allocates nothing (the language file is read so).
HANDLE CreateFileWithSecondAttempt(const std::wstring& name, DWORD access, DWORD share, DWORD disposition,
                                   DWORD flags, PlainAttempt plain, std::wstring* used)
{
    // The lambda runs once for each form tried, so used ends up holding the last form handed to
    // CreateFileW; a second attempt follows only an INVALID_HANDLE_VALUE.
    return CallWithSecondAttempt(
        name,
        [&](const std::wstring& p) {
            if (used != nullptr) *used = p;
            return CreateFileW(p.c_str(), access, share, nullptr, disposition, flags, nullptr);
        },
        [](HANDLE h) { return h == INVALID_HANDLE_VALUE; }, plain);
}

}  // namespace

DiskFile::~DiskFile()
{
    if (!handle_.valid()) return;
    // Close leaves handle_ invalid, so only a created file that is still open reaches the
    // deletion, even though created_ stays true.
    if (created_ && kind_ == Kind::Ordinary) {
        // The handle is closed first because Create never grants delete sharing, so deleting the
        // file while this handle holds it would fail.
        handle_.reset();
        // Exactly the form that made the file: the plain form of a name ending in a dot made
        // another name than its extended-length form would delete.
        DeleteFileW(createdPath_.c_str());
    } else {
        Close();
    }
}

bool DiskFile::Open(const std::wstring& name, uint32_t mode)
{
    Close();
    // kOpenAddWrite adds write access to read access; with kOpenWriteOnly also set, the access
    // stays write only.
    DWORD access = (mode & kOpenWriteOnly) ? GENERIC_WRITE : GENERIC_READ;
    if (mode & kOpenAddWrite) access |= GENERIC_WRITE;
    DWORD share = (mode & kOpenNoShareRead) ? 0 : FILE_SHARE_READ;
    if (mode & kOpenShareWrite) share |= FILE_SHARE_WRITE;
    HANDLE handle = CreateFileWithSecondAttempt(name, access, share, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                                PlainAttempt::UnlessNamesAnother, nullptr);
    // These are reset even on failure, so the destructor never deletes after a failed Open.
    created_ = false;
    kind_ = Kind::Ordinary;
    if (handle == INVALID_HANDLE_VALUE) return false;
    handle_.reset(handle);
    cutShort_ = false;
    return true;
}

bool DiskFile::Create(const std::wstring& name, uint32_t mode)
{
    Close();
    DWORD access = (mode & kCreateWriteOnly) ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
    DWORD share = (mode & kCreateShareRead) ? FILE_SHARE_READ : 0;
    // With kCreatePlainName, the plain form is tried even for a name that ends in a dot or space.
    PlainAttempt plain = (mode & kCreatePlainName) ? PlainAttempt::Always : PlainAttempt::UnlessNamesAnother;
    std::wstring used;
    HANDLE handle = CreateFileWithSecondAttempt(name, access, share, CREATE_ALWAYS, 0, plain, &used);
    // created_ is set before the result is known; without a valid handle the destructor does
    // nothing anyway.
    created_ = true;
    kind_ = Kind::Ordinary;
    if (handle == INVALID_HANDLE_VALUE) return false;
    // Only a successful Create replaces createdPath_, so it always names the file that is open.
    createdPath_ = used;
    handle_.reset(handle);
    cutShort_ = false;
    return true;
}

bool DiskFile::Close()
{
    bool ok = true;
    // Only an ordinary file's handle is closed and reported; release drops any other handle
    // without closing it.
    if (kind_ == Kind::Ordinary) ok = handle_.reset();
    handle_.release();
    kind_ = Kind::Ordinary;
    return ok;
}

int64_t DiskFile::Read(void* buffer, size_t count)
{
    // After a failed file read, every later read reports the end until Open, Create or
    // UseStandardInput clears the flag.
    if (cutShort_) return 0;
    int64_t total = DirectRead(buffer, count);
    if (kind_ == Kind::StandardInput) {
        // A pipe hands over what it has; keep reading until the buffer is full or the input ends.
        while (total > 0 && static_cast<size_t>(total) < count) {
            int64_t more = DirectRead(static_cast<char*>(buffer) + total, count - static_cast<size_t>(total));
            if (more <= 0) break;
            total += more;
        }
        // A pipe has no file pointer, so Tell reports this count instead.
        if (total > 0) position_ += static_cast<uint64_t>(total);
        return total;
    }
    // A -1 with a file open becomes a remembered 0; a -1 with no file open is returned as it is.
    if (total == -1 && handle_.valid()) {
        cutShort_ = true;
        return 0;
    }
    return total;
}

int64_t DiskFile::DirectRead(void* buffer, size_t count)
{
    HANDLE handle = kind_ == Kind::StandardInput ? GetStdHandle(STD_INPUT_HANDLE) : handle_.get();
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return -1;
    // Requests above 1 GiB are capped, and the caller receives a shorter count.
    DWORD asked = static_cast<DWORD>(std::min(count, kTransferLimit));
    for (;;) {
        DWORD got = 0;
        if (ReadFile(handle, buffer, asked, &got, nullptr)) return got;
        DWORD error = GetLastError();
        DWORD type = GetFileType(handle);
        // Example: a failed 65536-byte read from a pipe is retried with 20000 bytes; if that read
        // fails too, the code falls through to the cases below.
        if ((type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) && asked > kDeviceReadLimit) {
            asked = kDeviceReadLimit;
            continue;
        }
        // A writer that closed its end of standard input marks the end of the input, not an error.
        if (kind_ == Kind::StandardInput && error == ERROR_BROKEN_PIPE) return 0;
        if (kind_ == Kind::Ordinary && asked > kLockedReadLimit && error == ERROR_LOCK_VIOLATION) {
            asked = kLockedReadLimit;
            continue;
        }
        return -1;
    }
}

bool DiskFile::Write(const void* bytes, size_t count)
{
    if (count == 0) return true;
    if (!handle_.valid()) return false;
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        // Each chunk must be written whole; a short write returns false, and bytes already written
        // stay written.
        DWORD chunk = static_cast<DWORD>(std::min(count, kTransferLimit));
        DWORD written = 0;
        if (!WriteFile(handle_.get(), next, chunk, &written, nullptr) || written != chunk) return false;
        next += chunk;
        count -= chunk;
    }
    return true;
}

bool DiskFile::Flush()
{
    if (kind_ != Kind::Ordinary || !handle_.valid()) return false;
    return FlushFileBuffers(handle_.get()) != FALSE;
}

bool DiskFile::CutAtPosition()
{
    if (kind_ != Kind::Ordinary || !handle_.valid()) return false;
    return SetEndOfFile(handle_.get()) != FALSE;
}

void DiskFile::Seek(int64_t offset, int origin)
{
    if (!handle_.valid()) return;
    // A negative relative offset becomes an absolute one: -10 from the end of a 100-byte file
    // seeks to 90.
    if (offset < 0 && origin == kCurrent) {
        offset += Tell();
        origin = kBegin;
    } else if (offset < 0 && origin == kEnd) {
        offset += FileLength();
        origin = kBegin;
    }
    DWORD method = origin == kCurrent ? FILE_CURRENT : origin == kEnd ? FILE_END : FILE_BEGIN;
    LONG high = static_cast<LONG>(static_cast<uint64_t>(offset) >> 32);
    SetFilePointer(handle_.get(), static_cast<LONG>(offset & 0xFFFFFFFF), &high, method);
}

int64_t DiskFile::Tell()
{
    if (kind_ == Kind::StandardInput) return static_cast<int64_t>(position_);
    if (!handle_.valid()) return -1;
    LONG high = 0;
    // INVALID_SET_FILE_POINTER is also a valid low half of a large position, so only the last
    // error, cleared beforehand, marks a failure.
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(handle_.get(), 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(high)) << 32) | low);
}

bool DiskFile::IsOpened() const { return handle_.valid(); }

int64_t DiskFile::FileLength()
{
    // The length is read at the end of the file and the position is then restored; without an open
    // file both seeks do nothing.
    int64_t saved = Tell();
    Seek(0, kEnd);
    int64_t length = Tell();
    Seek(saved, kBegin);
    return length;
}

void DiskFile::UseStandardInput()
{
    Close();
    // Reads now fetch the standard input handle on every call.
    kind_ = Kind::StandardInput;
    position_ = 0;
    cutShort_ = false;
}
