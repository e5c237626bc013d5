// The portable settings store at scale: per-operation cost of lookups and writes with 200 and with
// 20,000 entries, and a load plus save next to the floor of reading and durably writing the same
// bytes (one read, one write and a flush, as a durable save needs). Prints ini_lookup_growth,
// ini_write_growth and ini_loadsave_ratio, with the parts of the load and save time beside them.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fs/text_file.h"
#include "settings/registry_access.h"
#include "settings/settings_store.h"
#include "util/string_list.h"
#include "util/unique_resource.h"
#include "support/bench_timing.h"

namespace {

// If the module path has no backslash, find_last_of returns npos and npos + 1 wraps to 0. The path
// then becomes just "Korvid.ini", relative to the current folder.
std::wstring IniPath()
{
    wchar_t buffer[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(sizeof(buffer) / sizeof(buffer[0])));
    std::wstring path = buffer;
    path.resize(path.find_last_of(L'\\') + 1);
    return path + L"Korvid.ini";
}

// The i % 97 spreads entries over 97 groups: i = 200 goes to Group6. NameOf is unique per i, so
// each (key, name) pair is unique.
std::wstring KeyOf(size_t i) { return L"Setup\\Group" + std::to_wstring(i % 97); }
std::wstring NameOf(size_t i) { return L"Value" + std::to_wstring(i); }

// The result is true only when every byte was written and, if flush was asked for,
// FlushFileBuffers succeeded. The floor needs the flush to match a durable save.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes, bool flush)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    bool ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    if (flush) ok = ok && FlushFileBuffers(file.get());
    return ok;
}

// A file that cannot be opened gives an empty string. The size is cut back to the bytes actually
// read.
std::string ReadFileBytes(const std::wstring& path)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    if (!file.valid()) return bytes;
    LARGE_INTEGER size;
    GetFileSizeEx(file.get(), &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// A settings file of count entries, loaded by a fresh process-wide store.
void LoadStoreWith(size_t count)
{
    // The text starts with a 0xFEFF byte-order mark and is written as raw UTF-16 bytes.
    std::wstring text(1, static_cast<wchar_t>(0xFEFF));
    for (size_t i = 0; i < count; ++i) {
        // For i = 5 the line is HKCU\Setup\Group5\Value5="some value text 5".
        text += L"HKCU\\" + KeyOf(i) + L"\\" + NameOf(i) + L"=\"some value text " + std::to_wstring(i) + L"\"\r\n";
    }
    WriteFileBytes(IniPath(), std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)),
                   false);
    // The old store is dropped first. IsPortable is called only so the new store loads the file
    // now, outside the timed loops.
    ReplaceSettingsStore(nullptr);
    GetSettingsStore().IsPortable();
}

// Both fields are seconds per operation, taken as the median of five rounds.
struct PerOperation {
    double lookup = 0;
    double write = 0;
};

PerOperation MeasureAt(size_t count)
{
    LoadStoreWith(count);
    // The key and name strings are built before any timing, so only the store calls are measured.
    // The fixed seed gives the same raw sequence at both sizes, reduced modulo count.
    const size_t operations = 200000;
    std::vector<size_t> order(operations);
    std::mt19937 random(12345);
    for (size_t& index : order) index = random() % count;
    std::vector<std::wstring> keys;
    std::vector<std::wstring> names;
    for (size_t index : order) {
        keys.push_back(KeyOf(index));
        names.push_back(NameOf(index));
    }
    std::vector<double> lookups;
    std::vector<double> writes;
    // With 64 characters the buffer holds the longest value, "some value text 19999" (21
    // characters), and "changed value".
    wchar_t buffer[64];
    for (int round = 0; round < 5; ++round) {
        double start = Now();
        // From round 1 on, the lookups find the values written in the round before.
        for (size_t i = 0; i < operations; ++i) ReadString(HKEY_CURRENT_USER, keys[i], names[i], buffer, 64, L"");
        lookups.push_back((Now() - start) / operations);
        start = Now();
        for (size_t i = 0; i < operations; ++i) WriteStringUser(keys[i], names[i], L"changed value");
        writes.push_back((Now() - start) / operations);
    }
    PerOperation result;
    result.lookup = Median(lookups);
    result.write = Median(writes);
    return result;
}

double LoadSaveRatio(size_t count)
{
    LoadStoreWith(count);
    // After this save the file holds what a save writes, so the floor copies the same number of
    // bytes the timed save produces.
    GetSettingsStore().Save();  // the file now holds exactly what a save writes
    const std::wstring copy = IniPath() + L".floor";
    std::vector<double> work;
    std::vector<double> floor;
    std::vector<double> loads;
    std::vector<double> saves;
    std::vector<double> readLines;
    for (int round = 0; round < 15; ++round) {
        double start = Now();
        std::string bytes = ReadFileBytes(IniPath());
        WriteFileBytes(copy, bytes, true);
        floor.push_back(Now() - start);

        // Dropping the store here makes the IsPortable call below reload the file inside the timed
        // span.
        ReplaceSettingsStore(nullptr);
        start = Now();
        // ReadTextLines is timed alone and reported on its own line; it is not part of work.
        StringList lines;
        ReadTextLines(IniPath(), lines);
        readLines.push_back(Now() - start);

        start = Now();
        GetSettingsStore().IsPortable();
        // middle splits each round into its load part and its save part.
        double middle = Now();
        GetSettingsStore().Save();
        work.push_back(Now() - start);
        loads.push_back(middle - start);
        saves.push_back(Now() - middle);
    }
    DeleteFileW(copy.c_str());
    std::printf("ini_loadsave_ms: %.2f\nini_loadsave_floor_ms: %.2f\n", Median(work) * 1000, Median(floor) * 1000);
    std::printf("ini_load_ms: %.2f\nini_save_ms: %.2f\nini_read_text_lines_ms: %.2f\n", Median(loads) * 1000,
                Median(saves) * 1000, Median(readLines) * 1000);
    // For example, a 30 ms load plus save over a 10 ms floor prints 3.00.
    return Median(work) / Median(floor);
}

}  // namespace

int wmain()
{
    PerOperation small = MeasureAt(200);
    PerOperation large = MeasureAt(20000);
    std::printf("ini_lookup_ns_200: %.0f\nini_lookup_ns_20000: %.0f\n", small.lookup * 1e9, large.lookup * 1e9);
    std::printf("ini_write_ns_200: %.0f\nini_write_ns_20000: %.0f\n", small.write * 1e9, large.write * 1e9);
    // With the same 200,000 operations at both sizes, 1.00 means the cost per lookup does not grow
    // with the entry count.
    std::printf("ini_lookup_growth: %.2f\n", large.lookup / small.lookup);
    std::printf("ini_write_growth: %.2f\n", large.write / small.write);
    std::printf("ini_loadsave_ratio: %.2f\n", LoadSaveRatio(20000));
    // No settings file may outlive the benchmark: later programs in this folder would use it.
    ReplaceSettingsStore(nullptr);
    // The store is dropped first, then the file it was loaded from is deleted.
    DeleteFileW(IniPath().c_str());
    return 0;
}
