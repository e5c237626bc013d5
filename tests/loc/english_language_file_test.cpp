// The committed English language file (docs/uninstall.lng, made by scripts/make-lng) read by the
// program's own reader and parser: it holds every key of the message key table with exactly the
// text of the program's own resources, and nothing else. And the writer behind it: whatever text
// it writes, the parser reads back unchanged.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/tool_install.h"
#include "loc/language_file_reader.h"
#include "loc/language_parser.h"
#include "loc/make_lng/language_file_writer.h"
#include "loc/message_key_table.h"
#include "loc_test_files.h"
#include "loc_test_support.h"

using namespace loc_test;

namespace {

using FileTexts = std::map<std::string, std::vector<std::wstring>>;

// Every key of the file with its texts, as the program reads the file.
bool ReadAsTheProgramDoes(const std::wstring& path, FileTexts& texts, bool& rightToLeft)
{
    LanguageText text;
    if (ReadLanguageFile(path, text) != LanguageFileStatus::Read) return false;
    ParsedLanguage parsed;
    ParseLanguageText(std::move(text.chars), text.length, parsed);
    for (const LanguageEntry& entry : parsed.entries) {
        texts[entry.key].push_back(std::wstring(parsed.texts.get() + entry.textOffset, entry.textLength));
    }
    rightToLeft = parsed.rightToLeft;
    return true;
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring OwnString(uint32_t id)
{
    const wchar_t* text = nullptr;
    int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// What the program shows without a language file: strings from its own string table, control
// texts and captions from its dialogs as the dialog manager creates them from the templates.
std::map<std::string, std::wstring> ResourceTexts()
{
    UseLanguageLines({});
    std::map<std::string, std::wstring> expected;
    // One dialog at a time: the test dialog procedure serves the dialog made last.
    std::unique_ptr<TestDialog> dialog;
    std::string dialogName;
    for (const MessageKeyRow& row : kMessageKeyTable) {
        std::string key = row.key;
        if (key.compare(0, 2, "s:") == 0) {
            expected[key] = OwnString(row.id);
            continue;
        }
        if (!dialog || key.compare(1, dialogName.size() + 1, dialogName + ":") != 0) {
            dialog.reset();
            dialogName = key.substr(1, key.find(':') - 1);
            dialog = std::make_unique<TestDialog>(Widen(dialogName).c_str(), nullptr);
        }
        std::string item = key.substr(key.find(':') + 1);
        if (item == "SIZE") {
            expected[key] = L"100*100";  // the English dialogs keep their size
        } else if (item == "CAPTION") {
            expected[key] = dialog->caption();
        } else {
            expected[key] = dialog->text(static_cast<int>(row.id));
        }
    }
    return expected;
}

class EnglishLanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = harness::PathFromEnvironment(L"KORVID_ENGLISH_LNG");
        ASSERT_FALSE(path_.empty()) << "KORVID_ENGLISH_LNG is not set";
        ASSERT_TRUE(ReadAsTheProgramDoes(path_, texts_, rightToLeft_)) << "cannot read or no marker in the file";
    }

    std::wstring path_;
    FileTexts texts_;
    bool rightToLeft_ = false;
};

TEST_F(EnglishLanguageFileTest, HoldsEveryKeyOfTheTableOnceWithTheResourceText)
{
    for (const auto& [key, text] : ResourceTexts()) {
        EXPECT_FALSE(text.empty()) << key << " has no text in the resources";
        auto found = texts_.find(key);
        if (found == texts_.end()) {
            ADD_FAILURE() << key << " is missing; run scripts/make-lng";
            continue;
        }
        EXPECT_EQ(found->second.size(), 1u) << key << " is in the file more than once";
        EXPECT_EQ(found->second[0], text) << key << " differs from the resources; run scripts/make-lng";
    }
}

TEST_F(EnglishLanguageFileTest, HoldsNothingTheProgramDoesNotAskFor)
{
    for (const auto& [key, fileTexts] : texts_) {
        bool asked = false;
        for (const MessageKeyRow& row : kMessageKeyTable) asked = asked || key == row.key;
        EXPECT_TRUE(asked) << key << " is not a key of the message key table";
    }
    EXPECT_FALSE(rightToLeft_);
}

struct WrittenText {
    const char* what;
    std::wstring text;
};

const WrittenText kWrittenTexts[] = {
    {"plain", L"Uninstall Korvid"},
    {"leading and trailing blanks", L"  padded\t "},
    {"quotes inside and at both ends", L"\"He said \"hi\"\""},
    {"backslashes before escape letters", L"C:\\new\\table\\\"x\\r\\"},
    {"line breaks and tabs", L"one\r\ntwo\tthree\n"},
    {"placeholders and mnemonics", L"Please delete %s, 100% &sure;"},
    {"a comment character first", L";not a comment"},
    {"empty", L""},
};

// Writes the texts as one file (in the strings section, in a dialog, then in the strings section
// again) and reads it back as the program does.
void ExpectRoundTrip(const std::wstring& extra, bool wide)
{
    std::vector<LanguageFileEntry> entries;
    int n = 0;
    for (const WrittenText& written : kWrittenTexts) {
        std::string name = "IDS_T" + std::to_string(n++);
        entries.push_back({n % 3 == 0 ? "SETUPDLG" : "", name, written.text + extra});
    }
    entries.push_back({"DONEDLG", "SIZE", L"120*110", false});
    ScratchFolder folder;
    std::wstring path = folder.File(L"uninstall.lng");
    std::string bytes = EncodeLanguageFile(LanguageFileText(entries, {L"IDS_T0 \"header\"", L"second"}));
    ASSERT_TRUE(WriteBytes(path, bytes));
    EXPECT_EQ(bytes.compare(0, 2, "\xFF\xFE") == 0, wide);

    FileTexts texts;
    bool rightToLeft = true;
    ASSERT_TRUE(ReadAsTheProgramDoes(path, texts, rightToLeft));
    EXPECT_EQ(texts.size(), entries.size());
    for (const LanguageFileEntry& entry : entries) {
        std::string key = entry.dialog.empty() ? "s:" + entry.name : "$" + entry.dialog + ":" + entry.name;
        ASSERT_EQ(texts[key].size(), 1u) << key;
        EXPECT_EQ(texts[key][0], entry.text) << key;
    }
}

TEST(LanguageFileWriter, AsciiTextsComeBackUnchangedFromAnAsciiFile) { ExpectRoundTrip(L"", false); }

TEST(LanguageFileWriter, OtherTextsComeBackUnchangedFromAUtf16File)
{
    ExpectRoundTrip(L" \x0625\x0644\x063A\x0627\x0621 \x00E9\x20AC", true);
}

}  // namespace
