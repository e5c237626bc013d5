// Load time of a language file at the format's limits (2 MiB of UTF-16 text after the marker,
// about 20,000 entries), against the floor of reading the same bytes and turning them into text.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fs/path.h"
#include "loc/language_table.h"
#include "util/unique_resource.h"
#include "support/bench_timing.h"

namespace {

const size_t kTextChars = 1048576;  // 2 MiB of UTF-16 after the marker
const int kRuns = 31;

std::wstring MakeLanguageText(std::string& stringKey, std::string& dialogKey)
{
    // Entries in shuffled key order, across dialog and string sections, with escapes and quotes.
    const size_t kEntries = 20000;
    std::vector<size_t> order(kEntries);
    for (size_t i = 0; i < kEntries; ++i) order[i] = i;
    unsigned state = 12345;
    for (size_t i = kEntries - 1; i > 0; --i) {
        state = state * 1103515245u + 12345u;
        std::swap(order[i], order[(state >> 8) % (i + 1)]);
    }
    char key[64];
    std::snprintf(key, sizeof(key), "s:IDS_MESSAGE_%05u", static_cast<unsigned>(order[0]));
    stringKey = key;
    // The last entry: found only when every entry fitted into the text.
    std::snprintf(key, sizeof(key), "$SETUPDLG:IDS_MESSAGE_%05u", static_cast<unsigned>(order[kEntries - 1]));
    dialogKey = key;
    std::wstring text = L"\xFEFF***messages***\r\n";
    for (size_t i = 0; i < kEntries; ++i) {
        if (i % 500 == 0) text += (i / 500) % 2 == 0 ? L":STRINGS\r\n" : L":DIALOG SETUPDLG\r\n";
        wchar_t line[128];
        swprintf(line, 128, L"IDS_MESSAGE_%05u\t\"Text %u: \\\"q\\\"\\nmore\"\r\n",
                 static_cast<unsigned>(order[i]), static_cast<unsigned>(order[i]));
        text += line;
    }
    // Fill to the limit with comment lines.
    while (text.size() < kTextChars + 16) text += L"; comment line to pad the file to its limit\r\n";
    text.resize(kTextChars + 16);  // the marker starts at character 1, 15 more are the byte-order mark
    return text;
}

bool WriteFileBytes(const std::wstring& path, const void* data, size_t size)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

}  // namespace

int wmain()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = JoinPath(temp, L"lng_load_bench.lng");
    std::string stringKey, dialogKey;
    std::wstring text = MakeLanguageText(stringKey, dialogKey);
    if (!WriteFileBytes(path, text.data(), text.size() * sizeof(wchar_t))) return 1;

    // The floor: open the file, read its bytes and make text of them. Floor and load runs take
    // turns, so that both see the same load of the machine.
    size_t entries = 0;
    auto readFloor = [&] {
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        std::vector<char> bytes(text.size() * sizeof(wchar_t));
        DWORD read = 0;
        ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        std::wstring copy(reinterpret_cast<const wchar_t*>(bytes.data()), read / sizeof(wchar_t));
        entries += copy.size() > 0 ? 1 : 0;
    };
    bool loaded = true;
    auto load = [&] {
        LanguageTable table;
        table.Load(path);
        wchar_t buffer[64];
        loaded = loaded && table.FindText(dialogKey.c_str(), buffer, 64) && table.FindText(stringKey.c_str(), buffer, 64);
    };
    std::vector<double> floorTimes, loadTimes;
    for (int run = 0; run < kRuns; ++run) {
        floorTimes.push_back(TimeMilliseconds(readFloor));
        loadTimes.push_back(TimeMilliseconds(load));
    }
    double floorMs = Median(floorTimes);
    double loadMs = Median(loadTimes);
    DeleteFileW(path.c_str());
    if (!loaded || entries == 0) {
        std::fprintf(stderr, "lng_load: the benchmark file did not load\n");
        return 1;
    }

    std::printf("lng_load_ms: %.2f\n", loadMs);
    std::printf("lng_read_floor_ms: %.2f\n", floorMs);
    std::printf("lng_load_ratio: %.2f\n", loadMs / floorMs);
    return 0;
}
