#pragma once
// The floor of a setup: what a setup run leaves in the registry and in files, taken once from a
// real run, and a replay of it with the fewest calls: one create per key that gets values (its
// missing parents come with it), one call per value written or removed, one write per file, and the
// one association notice the shell must get. Nothing is read back and nothing is decided.

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "util/unique_resource.h"

namespace setup_floor {

struct RawValue {
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const RawValue& other) const { return type == other.type && data == other.data; }
};

// Key path ("HKCU\..." or "HKLM\...") -> its values by name; keys without values are listed too.
using RegistryImage = std::map<std::wstring, std::map<std::wstring, RawValue>>;

inline HKEY RootOf(const std::wstring& path, std::wstring& subkey)
{
    subkey = path.substr(5);
    return path.compare(0, 4, L"HKCU") == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

inline void TakeKey(HKEY key, const std::wstring& path, RegistryImage& image, int depth = 0)
{
    std::map<std::wstring, RawValue>& values = image[path];
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(1 << 16);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        values[std::wstring(name.data(), nameLength)] = RawValue{type, std::vector<BYTE>(data.begin(), data.begin() + size)};
    }
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring child(name.data(), nameLength);
        UniqueHkey handle;
        // Links are followed (parts of the 32-bit view are links); a loop of them ends at the depth.
        if (depth < 16 && RegOpenKeyExW(key, child.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, handle.put()) == ERROR_SUCCESS)
            TakeKey(handle.get(), path + L"\\" + child, image, depth + 1);
    }
}

// The trees a setup writes to: the user's product key and the machine's software keys (the classes
// root and the 32-bit view live below them).
inline RegistryImage TakeRegistry()
{
    RegistryImage image;
    // The 32-bit view's key is not listed among the software keys' subkeys: it is taken on its own.
    for (const wchar_t* path : {L"HKCU\\Software\\Korvid", L"HKLM\\Software", L"HKLM\\Software\\Wow6432Node"}) {
        std::wstring subkey;
        HKEY root = RootOf(path, subkey);
        UniqueHkey handle;
        if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, handle.put()) == ERROR_SUCCESS)
            TakeKey(handle.get(), path, image);
    }
    return image;
}

// Files by full path -> contents, in the folders a setup writes to (top level only).
using FileImage = std::map<std::wstring, std::string>;

inline FileImage TakeFiles(const std::vector<std::wstring>& folders)
{
    FileImage files;
    for (const std::wstring& folder : folders) {
        WIN32_FIND_DATAW found;
        UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (!search) continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::wstring path = folder + L"\\" + found.cFileName;
            UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            std::string bytes(found.nFileSizeLow, '\0');
            DWORD read = 0;
            if (file && (bytes.empty() || ReadFile(file.get(), &bytes[0], found.nFileSizeLow, &read, nullptr)))
                files[path] = bytes.substr(0, read);
        } while (FindNextFileW(search.get(), &found));
    }
    return files;
}

// What the floor does, in order: keys with the values to set and to remove, keys that go, files.
struct Plan {
    struct KeyWork {
        std::wstring path;
        std::vector<std::pair<std::wstring, RawValue>> set;
        std::vector<std::wstring> removed;
    };
    std::vector<KeyWork> keys;
    std::vector<std::wstring> removedKeys;  // deepest first
    std::vector<std::pair<std::wstring, std::string>> files;
    size_t Calls() const
    {
        size_t calls = 2 * removedKeys.size() + 3 * files.size() + 1;
        for (const KeyWork& key : keys) calls += 2 + key.set.size() + key.removed.size();
        return calls;
    }
};

inline bool IsBelow(const std::wstring& child, const std::wstring& parent)
{
    return child.size() > parent.size() && child.compare(0, parent.size(), parent) == 0 && child[parent.size()] == L'\\';
}

inline Plan MakePlan(const RegistryImage& before, const RegistryImage& after, const FileImage& filesBefore,
                     const FileImage& filesAfter)
{
    Plan plan;
    for (const auto& [path, values] : after) {
        auto old = before.find(path);
        Plan::KeyWork work{path, {}, {}};
        for (const auto& [name, value] : values) {
            if (old == before.end() || old->second.count(name) == 0 || !(old->second.at(name) == value))
                work.set.emplace_back(name, value);
        }
        if (old != before.end()) {
            for (const auto& [name, value] : old->second)
                if (values.count(name) == 0) work.removed.push_back(name);
        }
        bool newLeaf = old == before.end();
        if (newLeaf) {
            auto child = after.lower_bound(path + L"\\");
            if (child != after.end() && IsBelow(child->first, path)) newLeaf = false;  // a child creates it
        }
        if (!work.set.empty() || !work.removed.empty() || newLeaf) plan.keys.push_back(std::move(work));
    }
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        if (after.count(it->first) == 0) plan.removedKeys.push_back(it->first);
    for (const auto& [path, bytes] : filesAfter) {
        auto old = filesBefore.find(path);
        if (old == filesBefore.end() || old->second != bytes) plan.files.emplace_back(path, bytes);
    }
    return plan;
}

// The plan as bytes, for the floor process to read in one call.
inline void PutText(std::string& out, const std::wstring& text)
{
    uint32_t length = static_cast<uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&length), sizeof(length));
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
inline void PutBytes(std::string& out, const void* bytes, size_t size)
{
    uint32_t length = static_cast<uint32_t>(size);
    out.append(reinterpret_cast<const char*>(&length), sizeof(length));
    out.append(static_cast<const char*>(bytes), size);
}

inline std::string PlanBytes(const Plan& plan)
{
    std::string out;
    uint32_t counts[3] = {static_cast<uint32_t>(plan.keys.size()), static_cast<uint32_t>(plan.removedKeys.size()),
                          static_cast<uint32_t>(plan.files.size())};
    out.append(reinterpret_cast<const char*>(counts), sizeof(counts));
    for (const Plan::KeyWork& key : plan.keys) {
        PutText(out, key.path);
        uint32_t sizes[2] = {static_cast<uint32_t>(key.set.size()), static_cast<uint32_t>(key.removed.size())};
        out.append(reinterpret_cast<const char*>(sizes), sizeof(sizes));
        for (const auto& [name, value] : key.set) {
            PutText(out, name);
            out.append(reinterpret_cast<const char*>(&value.type), sizeof(value.type));
            PutBytes(out, value.data.data(), value.data.size());
        }
        for (const std::wstring& name : key.removed) PutText(out, name);
    }
    for (const std::wstring& path : plan.removedKeys) PutText(out, path);
    for (const auto& [path, bytes] : plan.files) {
        PutText(out, path);
        PutBytes(out, bytes.data(), bytes.size());
    }
    return out;
}

// Reads the plan's pieces in place, without copies.
class PlanReader {
public:
    explicit PlanReader(const std::string& bytes) : p_(bytes.data()) {}
    uint32_t Number()
    {
        uint32_t n;
        std::memcpy(&n, p_, sizeof(n));
        p_ += sizeof(n);
        return n;
    }
    // Terminated in a scratch buffer; valid until the next call.
    const wchar_t* Text()
    {
        uint32_t length = Number();
        text_.assign(reinterpret_cast<const wchar_t*>(p_), length);
        p_ += length * sizeof(wchar_t);
        return text_.c_str();
    }
    const char* Bytes(uint32_t& size)
    {
        size = Number();
        const char* bytes = p_;
        p_ += size;
        return bytes;
    }

private:
    const char* p_;
    std::wstring text_;
};

// The floor run itself.
inline void Replay(const std::string& planBytes)
{
    PlanReader reader(planBytes);
    const uint32_t keyCount = reader.Number();
    const uint32_t removedKeyCount = reader.Number();
    const uint32_t fileCount = reader.Number();
    for (uint32_t k = 0; k < keyCount; ++k) {
        std::wstring subkey;
        HKEY root = RootOf(reader.Text(), subkey);
        UniqueHkey key;
        const LONG created = RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                             nullptr, key.put(), nullptr);
        const uint32_t setCount = reader.Number();
        const uint32_t removedCount = reader.Number();
        for (uint32_t v = 0; v < setCount; ++v) {
            const std::wstring name = reader.Text();
            const DWORD type = reader.Number();
            uint32_t size = 0;
            const char* data = reader.Bytes(size);
            if (created == ERROR_SUCCESS)
                RegSetValueExW(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data), size);
        }
        for (uint32_t v = 0; v < removedCount; ++v) {
            const wchar_t* name = reader.Text();
            if (created == ERROR_SUCCESS) RegDeleteValueW(key.get(), name);
        }
    }
    for (uint32_t k = 0; k < removedKeyCount; ++k) {
        std::wstring subkey;
        HKEY root = RootOf(reader.Text(), subkey);
        RegDeleteKeyExW(root, subkey.c_str(), KEY_WOW64_64KEY, 0);
    }
    for (uint32_t f = 0; f < fileCount; ++f) {
        const std::wstring path = reader.Text();
        uint32_t size = 0;
        const char* bytes = reader.Bytes(size);
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!file) continue;
        DWORD written = 0;
        WriteFile(file.get(), bytes, size, &written, nullptr);
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace setup_floor
