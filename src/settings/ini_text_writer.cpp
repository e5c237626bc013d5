#include "settings/ini_text_writer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "settings/ini_text.h"

namespace {

const wchar_t kByteOrderMark = 0xFEFF;

// The lines go out through a buffer of moderate size, which is reused: setting up one large text
// in memory would cost more than writing it. Lines are written straight into the buffer, which is
// never cleared or resized per line.
class IniTextWriter {
public:
    explicit IniTextWriter(DiskFile& file) : file_(file), buffer_(new wchar_t[kBufferLength])
    {
        *out_++ = kByteOrderMark;
    }

    bool Add(const IniEntry& entry)
    {
        size_t length = IniLineLength(entry);
        if (length > static_cast<size_t>(End() - out_)) {
            if (!Flush()) return false;
            // A line longer than the whole buffer goes out through one of its own size.
            if (length > kBufferLength) {
                std::unique_ptr<wchar_t[]> line(new wchar_t[length]);
                return WriteUnits(line.get(), WriteIniLine(entry, line.get()));
            }
        }
        out_ = WriteIniLine(entry, out_);
        return true;
    }

    bool Flush()
    {
        bool ok = WriteUnits(buffer_.get(), out_);
        out_ = buffer_.get();
        return ok;
    }

private:
    static constexpr size_t kBufferLength = 32768;

    wchar_t* End() const { return buffer_.get() + kBufferLength; }
    bool WriteUnits(const wchar_t* begin, const wchar_t* end)
    {
        return file_.Write(begin, static_cast<size_t>(end - begin) * sizeof(wchar_t));
    }

    DiskFile& file_;
    std::unique_ptr<wchar_t[]> buffer_;
    wchar_t* out_ = buffer_.get();
};

}  // namespace

bool WriteIniText(DiskFile& file, const IniEntryList& entries)
{
    IniTextWriter writer(file);
    if (entries.InNameOrder()) {
        // A file loaded as the last save wrote it, with values changed in place.
        for (uint32_t position = 0; position < entries.Count(); ++position) {
            if (!writer.Add(entries.At(position))) return false;
        }
    } else {
        for (uint32_t position : entries.SortedByName()) {
            if (!writer.Add(entries.At(position))) return false;
        }
    }
    return writer.Flush();
}

