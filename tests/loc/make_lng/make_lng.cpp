// Writes the English language file of a module's resources: every key of the message key table,
// strings from the string table, captions and control texts from the dialog templates, and a SIZE
// entry that leaves each dialog as it is.
//   make_lng MODULE OUTPUT
// MODULE is Uninstall.exe (or a language module); exit code 0 when OUTPUT was written, 1 when a
// key has no text in the module or the file could not be written, 2 on wrong arguments.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dialog_template_texts.h"
#include "language_file_writer.h"
#include "loc/message_key_table.h"
#include "util/unique_resource.h"

namespace {

const wchar_t* const kHeader[] = {
    L"uninstall.lng: the English texts of Uninstall.exe, made by scripts/make-lng from its resources.",
    L"To translate, copy it and replace the texts in quotes; keep the names, the marker line and the",
    L"section lines. A right-to-left language adds the line :DIRECTION RTL after the marker line.",
    L"How to write, encode, test and ship a language file: docs/translating.md",
};

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

bool StringText(HMODULE module, uint32_t id, std::wstring& text)
{
    // A zero buffer size returns a pointer to the resource text itself, which is not terminated.
    const wchar_t* resource = nullptr;
    int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&resource), 0);
    if (length <= 0 || !resource) return false;
    text.assign(resource, static_cast<size_t>(length));
    return true;
}

class TextCollector {
public:
    explicit TextCollector(HMODULE module) : module_(module) {}

    // False, with a message, when the module has no text for the row.
    bool Add(const MessageKeyRow& row, std::vector<LanguageFileEntry>& entries)
    {
        const char* colon = std::strchr(row.key, ':');
        if (!colon) return Fail(row.key, "has no section");
        LanguageFileEntry entry;
        entry.name = colon + 1;
        if (row.key[0] == 's') {
            if (!StringText(module_, row.id, entry.text)) return Fail(row.key, "is not in the string table");
        } else {
            entry.dialog.assign(row.key + 1, colon);
            const DialogTemplateTexts* dialog = Dialog(entry.dialog);
            if (!dialog) return Fail(row.key, "belongs to a dialog template that is missing or cut short");
            if (entry.name == "SIZE") {
                entry.text = L"100*100";
                entry.quoted = false;
            } else if (entry.name == "CAPTION") {
                entry.text = dialog->caption;
            } else {
                const std::wstring* text = FindControlText(*dialog, row.id);
                if (!text || text->empty()) return Fail(row.key, "names no control with a text in its dialog");
                entry.text = *text;
            }
        }
        // The parser ends the whole text at a zero character; no escape can carry one.
        if (entry.text.find(L'\0') != std::wstring::npos) return Fail(row.key, "holds a zero character");
        entries.push_back(entry);
        return true;
    }

private:
    static bool Fail(const char* key, const char* problem)
    {
        std::fprintf(stderr, "make_lng: %s %s\n", key, problem);
        return false;
    }

    const DialogTemplateTexts* Dialog(const std::string& name)
    {
        auto found = dialogs_.find(name);
        if (found == dialogs_.end()) {
            DialogTemplateTexts texts;
            if (!ReadDialogTemplateTexts(module_, Widen(name).c_str(), texts)) return nullptr;
            found = dialogs_.emplace(name, texts).first;
        }
        return &found->second;
    }

    HMODULE module_;
    std::map<std::string, DialogTemplateTexts> dialogs_;
};

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_lng MODULE OUTPUT\n");
        return 2;
    }
    UniqueModule module(LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) {
        std::fprintf(stderr, "make_lng: cannot load %ls (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    TextCollector collector(module.get());
    std::vector<LanguageFileEntry> entries;
    bool complete = true;
    for (const MessageKeyRow& row : kMessageKeyTable) complete = collector.Add(row, entries) && complete;
    if (!complete) return 1;

    std::vector<std::wstring> header(std::begin(kHeader), std::end(kHeader));
    if (!WriteWholeFile(argv[2], EncodeLanguageFile(LanguageFileText(entries, header)))) {
        std::fprintf(stderr, "make_lng: cannot write %ls (error %lu)\n", argv[2], GetLastError());
        return 1;
    }
    std::printf("make_lng: %u entries\n", static_cast<unsigned>(entries.size()));
    return 0;
}
