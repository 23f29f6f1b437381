// What the examiner types into the archive's search and date fields, and the answers the similar-answers
// lookup is asked about: folding keeps every letter a letter and every other byte in place; the words hold
// only a..z and 0..9; the full-text query built from them is always one that FTS5 accepts and that finds a
// document holding them; a date read names a day that exists, and reads back from the calendar's form.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "archive/archive_table.h"
#include "archive/date_text.h"
#include "archive/fold.h"
#include "fuzz_support.h"

namespace {

sqlite3* Index() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK ||
            sqlite3_exec(d, "CREATE VIRTUAL TABLE t USING fts5(words, content='')", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            std::abort();
        return d;
    }();
    return db;
}

// Whether the query finds the document of the words, which is put into the table under rowid 1.
bool Finds(const std::string& words, const std::string& query) {
    sqlite3* db = Index();
    sqlite3_exec(db, "DELETE FROM t", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    FUZZ_CHECK(sqlite3_prepare_v2(db, "INSERT INTO t(rowid, words) VALUES(1, ?1)", -1, &s, nullptr) ==
               SQLITE_OK);
    sqlite3_bind_text(s, 1, words.data(), int(words.size()), SQLITE_TRANSIENT);
    FUZZ_CHECK(sqlite3_step(s) == SQLITE_DONE);
    sqlite3_finalize(s);
    FUZZ_CHECK(sqlite3_prepare_v2(db, "SELECT rowid, bm25(t) FROM t WHERE t MATCH ?1", -1, &s, nullptr) ==
               SQLITE_OK);
    sqlite3_bind_text(s, 1, query.data(), int(query.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    FUZZ_CHECK(rc == SQLITE_ROW || rc == SQLITE_DONE);  // never a syntax error
    return rc == SQLITE_ROW;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fkt::archive;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string folded = FoldText(text);
    FUZZ_CHECK(folded.size() >= text.size());
    FUZZ_CHECK(FoldText(folded) == folded);
    const std::vector<std::string> words = FoldedWords(text);
    for (const std::string& w : words) {
        FUZZ_CHECK(!w.empty());
        for (char c : w) FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    }
    FUZZ_CHECK(FoldedWords(folded) == words);
    // Gathered into one buffer, split where the input has a line end, the words are the same.
    std::string joined;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        AppendFoldedWords(text.substr(start, end - start), joined);
        start = end + 1;
    }
    FUZZ_CHECK(joined == JoinWords(words));
    FUZZ_CHECK(JoinedWordsFingerprint(joined) == WordsFingerprint(words));
    std::vector<std::string> split;
    ForEachJoinedWord(joined, [&](std::string_view w) { split.emplace_back(w); });
    FUZZ_CHECK(split == words);
    if (!words.empty()) {
        FUZZ_CHECK(Finds(JoinWords(words), AnyOfQuery(words)));
        FUZZ_CHECK(Finds(JoinWords(words), AllOfQuery(words)));
    }

    if (const std::optional<fkt::CalendarDate> day = ParseDateText(text)) {
        FUZZ_CHECK(day->month >= 1 && day->month <= 12 && day->day >= 1 &&
                   day->day <= fkt::DaysInMonth(day->year, day->month));
        FUZZ_CHECK(ParseDateText(fkt::DateText(*day)) == day);
    }
    // The search over an entry whose fields hold the text finds it by any of its words.
    ArchiveEntry e;
    e.personal.name = std::string(text);
    DeriveSearchFields(e);
    for (const std::string& w : words) FUZZ_CHECK(ArchiveSearch({w, {}, {}}).Matches(e));
    return 0;
}
