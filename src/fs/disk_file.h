#pragma once
// A file read or written whole by handle. A file that the object created and that is still open
// when the object is destroyed is closed and deleted: only files closed on purpose stay.

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/unique_resource.h"

class DiskFile {
public:
    // Open mode bits.
    static const uint32_t kOpenAddWrite = 1;       // read and write access
    static const uint32_t kOpenWriteOnly = 2;      // write access instead of read access
    static const uint32_t kOpenShareWrite = 4;     // others may write meanwhile
    static const uint32_t kOpenNoShareRead = 8;    // others may not read meanwhile
    // Create mode bits.
    static const uint32_t kCreateWriteOnly = 2;    // write access only (else read and write)
    static const uint32_t kCreateShareRead = 0x10; // others may read meanwhile (else no sharing)
    static const uint32_t kCreatePlainName = 0x20; // try the name as given even when it ends in a dot or space

    enum Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

    DiskFile() = default;
    virtual ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // An existing file; any file open before is closed first.
    virtual bool Open(const std::wstring& name, uint32_t mode);
    // A new, empty file (an existing one is replaced); any file open before is closed first.
    bool Create(const std::wstring& name, uint32_t mode);
    // False only when closing the handle failed.
    virtual bool Close();

    // Bytes read; 0 at the end and, for a file, after a read error (and ever after); -1 on a read
    // error of standard input or without an open file.
    virtual int64_t Read(void* buffer, size_t count);
    // One read: bytes read, 0 at the end of a broken standard-input pipe, -1 on error.
    int64_t DirectRead(void* buffer, size_t count);
    // True when every byte was written.
    bool Write(const void* bytes, size_t count);
    // Puts what was written on the disk itself; true when the system confirms it.
    bool Flush();
    // Ends the file at the current position (what was beyond it is gone); true on success.
    bool CutAtPosition();

    // Failures are not reported; Tell shows where the position is.
    virtual void Seek(int64_t offset, int origin);
    // The position, or -1 when it cannot be read.
    virtual int64_t Tell();
    virtual bool IsOpened() const;
    // The length in bytes, or -1 without an open file; the position stays.
    virtual int64_t FileLength();

    // Reads come from the process's standard input from now on.
    void UseStandardInput();

private:
    enum class Kind { Ordinary = 0, StandardInput = 1 };

    UniqueFileHandle handle_;
    Kind kind_ = Kind::Ordinary;
    bool created_ = false;
    bool cutShort_ = false;
    uint64_t position_ = 0;  // bytes read so far from standard input
    std::wstring createdPath_;  // the form of the name that the last successful Create used
};
