/*
 * Feeds random and mutated texts to ParseLanguageText and random files to LanguageTable::Load, and
 * checks that each parsed entry keeps the table's layout rules. RandomText draws from an mt19937
 * with a fixed seed, so a failing round comes back on every run. Mutating kSample reaches deeper
 * parser states than pure noise does, and kPieces bias the random text towards section headers,
 * escapes and separators. The parser tests call CheckInvariants after every parse and stop at the
 * first fatal failure; the loader test passes as long as loading and lookup return.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "loc/language_file_reader.h"
#include "loc/language_parser.h"
#include "loc/language_table.h"
#include "loc_test_files.h"

namespace {

// A valid file that touches every section kind: marker, direction, a dialog with escaped quotes
// and a size, a menu, a strings section naming a dialog, a comma separator, a quoted value with
// blanks, escapes ending in a backslash, a comment, a line starting with a blank and a lone LF
// line end.
const std::wstring kSample =
    L"***messages***\r\n"
    L":DIRECTION RTL\r\n"
    L":DIALOG SETUPDLG\r\nCAPTION \"Setup \\\"x\\\"\"\r\nSIZE 120*110\r\n"
    L":MENU M\r\nOPEN Open\r\n:STRINGS DIALOG D\r\n:STRINGS\r\n"
    L"IDS_A,  \"  a  \"\r\nIDS_B b\\n\\t\\\\\\\r\n;comment\r\n IDS_C c\r\nBroken\nIDS_D d\r\n";

// Pieces that steer random text into the parser's branches.
const wchar_t* const kPieces[] = {
    L"\r", L"\n", L"\r\n", L":", L":STRINGS ", L":DIALOG ", L":MENU ", L":DIRECTION ", L"RTL", L"IDS_",
    L"\\", L"\\\"", L"\\n", L"\"", L" ", L"\t", L",", L"=", L"\xE9", L"\xD800", L"\xFFFF", L"\x3042",
};

// Each key is non-empty, shorter than kLanguageKeyCapacity and zero through kLanguageKeyStorage,
// and starts with 's', '$' or '@'. Each text is at most kLanguageValueLimit long, lies inside the
// texts buffer and is followed by a zero: offset 10 and length 5 need textsSize above 15 and
// texts[15] == 0.
void CheckInvariants(const ParsedLanguage& parsed)
{
    for (const LanguageEntry& entry : parsed.entries) {
        size_t keyLength = strnlen(entry.key, kLanguageKeyCapacity);
        ASSERT_LT(keyLength, kLanguageKeyCapacity);
        ASSERT_GT(keyLength, 0u);
        for (size_t i = keyLength; i < kLanguageKeyStorage; ++i) ASSERT_EQ(entry.key[i], 0);
        ASSERT_TRUE(entry.key[0] == 's' || entry.key[0] == '$' || entry.key[0] == '@') << entry.key;
        ASSERT_LE(entry.textLength, kLanguageValueLimit);
        ASSERT_LT(static_cast<size_t>(entry.textOffset) + entry.textLength, parsed.textsSize);
        ASSERT_EQ(parsed.texts[entry.textOffset + entry.textLength], 0);
    }
}

class RandomText {
public:
    explicit RandomText(unsigned seed) : random_(seed) {}

    // The limit must be above zero; callers guard this with the empty check in Mutated, a +1 or a
    // non-empty text.
    size_t Below(size_t limit) { return static_cast<size_t>(random_() % limit); }

    // Of ten picks, four add a piece, five add a character from 'A' up to 'A' + 57, and one adds
    // any UTF-16 unit, lone surrogates included. Whole pieces are appended, so the result can run
    // past length; Fresh(0) is empty.
    std::wstring Fresh(size_t length)
    {
        std::wstring text;
        while (text.size() < length) {
            size_t pick = Below(10);
            if (pick < 4) {
                text += kPieces[Below(sizeof(kPieces) / sizeof(kPieces[0]))];
            } else if (pick < 9) {
                text += static_cast<wchar_t>(L'A' + Below(58));
            } else {
                text += static_cast<wchar_t>(Below(0x10000));
            }
        }
        return text;
    }

    // One to eight edits, each replacing a unit, inserting a piece, erasing up to 15 units (cut at
    // the end of the text) or inserting up to 63 fresh units; the edits stop once the text is
    // empty.
    std::wstring Mutated(std::wstring text)
    {
        size_t edits = 1 + Below(8);
        for (size_t i = 0; i < edits && !text.empty(); ++i) {
            size_t at = Below(text.size());
            switch (Below(4)) {
            case 0: text[at] = static_cast<wchar_t>(Below(0x10000)); break;
            case 1: text.insert(at, kPieces[Below(sizeof(kPieces) / sizeof(kPieces[0]))]); break;
            case 2: text.erase(at, Below(16)); break;
            default: text.insert(at, Fresh(Below(64))); break;
            }
        }
        return text;
    }

private:
    std::mt19937 random_;
};

TEST(LanguageFuzz, ParserSurvivesRandomAndMutatedTexts)
{
    RandomText random(20261212);
    for (int round = 0; round < 3000; ++round) {
        std::wstring text;
        // The rounds rotate through noise of up to 3999 units, the mutated sample, and noise
        // placed before the sample and then mutated.
        switch (round % 3) {
        case 0: text = random.Fresh(random.Below(4000)); break;
        case 1: text = random.Mutated(kSample); break;
        default: text = random.Mutated(random.Fresh(random.Below(200)) + kSample); break;
        }
        ParsedLanguage parsed;
        ParseLanguageText(text.data(), text.size(), parsed);
        CheckInvariants(parsed);
        // An ASSERT inside CheckInvariants returns only from that function; this check ends the
        // test and names the round.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

TEST(LanguageFuzz, ParserSurvivesTextsAtAndPastTheLimits)
{
    RandomText random(7);
    // Cases sit at and just past each limit: a value of exactly kLanguageValueLimit backslashes,
    // one unit longer with an escape after it, key names of 99 and 98 characters, a 300-character
    // dialog name, a 200-character direction, headers with no name, and texts beyond
    // kLanguageTextLimit.
    const std::wstring longName(99, L'N');
    const std::wstring texts[] = {
        L"x\nIDS_V " + std::wstring(kLanguageValueLimit, L'\\'),
        L"x\nIDS_V " + std::wstring(kLanguageValueLimit + 1, L'\\') + L"\\n",
        L"x\n" + longName + L" v\n" + longName.substr(1) + L",v\n:DIALOG " + std::wstring(300, L'D') + L"\nK v",
        L"x\n:DIRECTION " + std::wstring(200, L'R') + L"\n:MENU\n:DIALOG\t\t",
        random.Mutated(std::wstring(kLanguageTextLimit + 5000, L'a')),
        random.Fresh(kLanguageTextLimit + 100),
    };
    for (const std::wstring& text : texts) {
        ParsedLanguage parsed;
        ParseLanguageText(text.data(), text.size(), parsed);
        CheckInvariants(parsed);
        // Any prefix of the text, cut anywhere, must parse as well.
        ParsedLanguage cut;
        // Below(text.size()) gives 0 to size - 1, so the cut is always shorter than the text, and
        // it can be empty.
        ParseLanguageText(text.data(), random.Below(text.size()), cut);
        CheckInvariants(cut);
    }
}

TEST(LanguageFuzz, LoaderSurvivesRandomFiles)
{
    RandomText random(99);
    ScratchFolder folder;
    const std::wstring path = folder.File(L"fuzz.lng");
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        // The first 50 rounds stay under 20000 bytes of size; the last 10 go past
        // kLanguageFileByteLimit.
        size_t size = round < 50 ? random.Below(20000) : kLanguageFileByteLimit + random.Below(40000);
        std::wstring text = random.Mutated(kSample) + random.Fresh(size / 4);
        // Even rounds encode as UTF-16 and odd ones as ASCII, so both read paths run.
        std::string body = round % 2 == 0 ? Utf16Bytes(text) : AsciiBytes(text);
        // A random count of junk bytes, fewer than twice kMarkerBlockSize, goes before the body,
        // so the marker moves around the first blocks.
        for (size_t i = 0; i < random.Below(kMarkerBlockSize * 2); ++i) bytes += static_cast<char>(random.Below(256));
        bytes += body;
        // Every seventh round cuts the file at a random point, possibly to nothing.
        if (round % 7 == 0) bytes.resize(random.Below(bytes.size() + 1));
        ASSERT_TRUE(WriteBytes(path, bytes));
        LanguageTable table;
        table.Load(path);
        wchar_t buffer[64] = L"";
        // Lookups run whatever the load made of the file, including one with an empty key.
        table.FindText("s:IDS_A", buffer, 64);
        table.FindText("", buffer, 64);
    }
}

}  // namespace
