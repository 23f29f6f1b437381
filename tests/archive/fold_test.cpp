#include "archive/fold.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <sqlite3.h>
#include <wctype.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp1250.h"

namespace fkt::archive {
namespace {

// glibc's transliteration of one code page 1250 byte to ASCII (in the C.UTF-8 locale, whose tables know
// the accented letters): "Á" gives "A", "ß" "ss", "„" "\"".
std::string Transliterated(unsigned char byte) {
    locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    locale_t previous = uselocale(utf8);
    iconv_t cd = iconv_open("ASCII//TRANSLIT", "CP1250");
    char in[1] = {static_cast<char>(byte)};
    char out[16] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    uselocale(previous);
    freelocale(utf8);
    return rc == static_cast<std::size_t>(-1) ? std::string() : std::string(out, outp);
}

bool IsLetter(unsigned char byte) {
    locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    const bool letter = iswalpha_l(static_cast<wint_t>(platform::cp1250ToUnicode(byte)), utf8);
    freelocale(utf8);
    return letter;
}

// Every letter of the code page folds to the lower case of what glibc transliterates it to; every other byte
// stays as it is, so a folded substring is a substring of the folded text.
TEST(Fold, EveryLetterOfTheCodePageFoldsAsGlibcTransliteratesIt) {
    int letters = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::string expected = Transliterated(static_cast<unsigned char>(b));
        // A letter with a Latin transliteration; the caron "ˇ" is a letter to glibc, but stands alone.
        if (IsLetter(static_cast<unsigned char>(b)) &&
            std::all_of(expected.begin(), expected.end(), [](char c) { return std::isalpha(c); }) &&
            !expected.empty()) {
            ++letters;
            for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            expected = byte;
        }
        EXPECT_EQ(FoldText(byte), expected) << "byte " << b << " " << platform::cp1250ToUtf8(byte);
    }
    EXPECT_EQ(letters, 52 + 82);  // a..z, A..Z, and the code page's other letters
}

TEST(Fold, TextWithoutAccentsFindsTheAccentedOne) {
    struct Case {
        const char* typed;
        const char* text;
    } cases[] = {
        {"kovacs", "Kovács Éva"},
        {"eva", "Kovács Éva"},
        {"szucs odon", "dr. Szűcs Ödön"},
        {"gyori", "Győri Lőrinc"},
        {"urmos", "ÜRMÖS Tünde"},
        {"iloNa", "Ilona Ágnes"},
        {"arvizturo tukorfurogep", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"},
    };
    for (const Case& c : cases)
        EXPECT_NE(FoldText(hu(c.text)).find(FoldText(hu(c.typed))), std::string::npos) << c.typed;
    EXPECT_EQ(FoldText(hu("kovács")), FoldText(hu("KOVACS")));
    EXPECT_EQ(FoldText(hu("Straße")), "strasse");
}

TEST(Fold, WordsAreTheFoldedRunsOfLettersAndDigits) {
    EXPECT_EQ(FoldedWords(hu("Nem baj, ő tehet róla!")),
              (std::vector<std::string>{"nem", "baj", "o", "tehet", "rola"}));
    EXPECT_EQ(FoldedWords(hu("„Jó”…  12-kor\r\nMÁR")), (std::vector<std::string>{"jo", "12", "kor", "mar"}));
    EXPECT_TRUE(FoldedWords(" ,.!? \t").empty());
    EXPECT_EQ(WordsFingerprint(FoldedWords(hu("Nem baj!"))), WordsFingerprint(FoldedWords(hu("nem, BAJ"))));
    EXPECT_NE(WordsFingerprint(FoldedWords("nem baj")), WordsFingerprint(FoldedWords("baj nem")));
    EXPECT_NE(WordsFingerprint({"ab", "c"}), WordsFingerprint({"a", "bc"}));
}

// The words as FoldText defines them, one byte at a time: runs of the bytes that fold to letters or digits.
std::vector<std::string> WordsByFoldText(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        const std::string folded = FoldText(std::string_view(&c, 1));
        if (std::all_of(folded.begin(), folded.end(), [](char f) { return std::isalnum(f) && f >= 0; })) {
            word += folded;
        } else if (!word.empty()) {
            words.push_back(std::exchange(word, {}));
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The words of many texts gathered into one buffer are those of the texts joined by a line end, joined as
// the full-text table holds them, with the same fingerprint, for any bytes.
TEST(Fold, WordsGatheredInOneBufferAreTheTextsWords) {
    std::mt19937 random(37);
    const std::string alphabet = hu("aZőŰß09 \t\r\n.,-„”\x81\xA0\xFF");
    for (int run = 0; run < 2000; ++run) {
        std::vector<std::string> lines(std::size_t(random() % 4));
        for (std::string& line : lines)
            for (int n = std::uniform_int_distribution<int>(0, 12)(random); n > 0; --n)
                line += run % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        std::string text, joined = run % 3 ? "" : "elso";  // into a buffer that holds words already
        const std::string before = joined;
        for (const std::string& line : lines) {
            text += (text.empty() ? "" : "\r\n") + line;
            AppendFoldedWords(line, joined);
        }
        const std::vector<std::string> words = WordsByFoldText(text);
        EXPECT_EQ(FoldedWords(text), words) << text;
        std::vector<std::string> all = before.empty() ? words : WordsByFoldText(before + " " + text);
        EXPECT_EQ(joined, JoinWords(all)) << text;
        EXPECT_EQ(JoinedWordsFingerprint(joined), WordsFingerprint(all)) << text;
        std::vector<std::string> split;
        ForEachJoinedWord(joined, [&](std::string_view w) { split.emplace_back(w); });
        EXPECT_EQ(split, all);
    }
    // The fingerprints stored in an index: FNV-1a of the words, each followed by a space.
    EXPECT_EQ(WordsFingerprint({"nem", "baj"}), -1444261616621975622);
    EXPECT_EQ(JoinedWordsFingerprint("nem baj"), -1444261616621975622);
    EXPECT_EQ(JoinedWordsFingerprint(""), WordsFingerprint({}));
}

TEST(Fold, TheQueryQuotesEachDistinctWordOnce) {
    EXPECT_EQ(AnyOfQuery(FoldedWords(hu("Nem, nem és NOT or"))), "\"nem\" OR \"es\" OR \"not\" OR \"or\"");
    EXPECT_EQ(AnyOfQuery({}), "");
    EXPECT_EQ(AnyOfQuery({"a", "b", "c"}, 2), "\"a\" OR \"b\"");
}

// Whatever the user types, the query built from it is a valid FTS5 query: SQLite accepts it and finds a
// document holding one of its words.
TEST(Fold, AQueryFromAnyTextIsValidFts5AndMatchesItsWords) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE VIRTUAL TABLE t USING fts5(words, content='', detail=column)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::mt19937 random(23);
    const std::string alphabet = hu("aÁőű\"*:^(){}+-NEAR OR AND NOT'\\ \t.,;0123456789\x81\x98\xA0\xFF");
    for (int run = 0; run < 500; ++run) {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(0, 30)(random); n > 0; --n)
            text += run % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        const std::vector<std::string> words = FoldedWords(text);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t(rowid, words) VALUES(?1, ?2)", -1, &insert, nullptr),
                  SQLITE_OK);
        const std::string document = JoinWords(words);
        sqlite3_bind_int(insert, 1, run + 1);
        sqlite3_bind_text(insert, 2, document.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        const std::string query = AnyOfQuery(words);
        if (query.empty()) continue;
        sqlite3_stmt* match = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE t MATCH ?1 AND rowid = ?2", -1, &match,
                                     nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(match, 1, query.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(match, 2, run + 1);
        EXPECT_EQ(sqlite3_step(match), SQLITE_ROW) << query << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(match);
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace fkt::archive
