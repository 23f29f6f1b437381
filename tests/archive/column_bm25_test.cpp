#include "archive/column_bm25.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fkt::archive {
namespace {

constexpr int kColumns = 3;

// The index's table, a column an answer, beside a table of its own for each column's answers as bm25 ranks
// them there: column_bm25 over a column must give each row the same score, and the rows the same order,
// ties included.
class ColumnBm25Test : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec(
            "CREATE VIRTUAL TABLE words USING fts5(p1, p2, p3, content='', tokenize='ascii');"
            "CREATE VIRTUAL TABLE alone1 USING fts5(words, content='', tokenize='ascii');"
            "CREATE VIRTUAL TABLE alone2 USING fts5(words, content='', tokenize='ascii');"
            "CREATE VIRTUAL TABLE alone3 USING fts5(words, content='', tokenize='ascii');");
        RegisterColumnBm25(db);
    }

    // A row of answers; an empty answer has no row in its column's own table, as a file's answer without
    // words has none.
    void change(std::int64_t id, const std::array<std::string, kColumns>& answers, bool add) {
        Statement s(db, add ? "INSERT INTO words(rowid, p1, p2, p3) VALUES(?1, ?2, ?3, ?4)"
                            : "INSERT INTO words(words, rowid, p1, p2, p3) VALUES('delete', ?1, ?2, ?3, ?4)");
        s.bind(1, id);
        for (int c = 0; c < kColumns; ++c) s.bindText(c + 2, answers[std::size_t(c)]);
        s.run();
        for (int c = 0; c < kColumns; ++c) {
            if (answers[std::size_t(c)].empty()) continue;
            const std::string t = "alone" + std::to_string(c + 1);
            Statement a(db, add ? "INSERT INTO " + t + "(rowid, words) VALUES(?1, ?2)"
                                : "INSERT INTO " + t + "(" + t + ", rowid, words) VALUES('delete', ?1, ?2)");
            a.bind(1, id).bindText(2, answers[std::size_t(c)]).run();
            rows[std::size_t(c)] += add ? 1 : -1;
        }
    }

    using Ranked = std::vector<std::pair<std::int64_t, double>>;
    static Ranked Read(Statement& s) {
        Ranked out;
        while (s.step()) out.emplace_back(s.integer(0), s.real(1));
        return out;
    }
    Ranked alone(int column, const std::string& query, int limit) {
        const std::string t = "alone" + std::to_string(column);
        Statement s(db, "SELECT rowid, rank FROM " + t + " WHERE " + t + " MATCH ?1 ORDER BY rank LIMIT ?2");
        s.bindText(1, query).bind(2, limit);
        return Read(s);
    }
    Ranked inColumn(int column, const std::string& query, int limit) {
        Statement s(
            db,
            "SELECT rowid, rank FROM words WHERE words MATCH ?1 AND rank MATCH ?3 ORDER BY rank LIMIT ?2");
        s.bindText(1, "{p" + std::to_string(column) + "} : (" + query + ")").bind(2, limit);
        s.bindText(3, "column_bm25(" + std::to_string(column - 1) + ", " +
                          std::to_string(rows[std::size_t(column - 1)]) + ")");
        return Read(s);
    }

    Database db{":memory:", Database::Mode::ReadWrite};
    std::array<std::int64_t, kColumns> rows{};
};

TEST_F(ColumnBm25Test, RanksAColumnAsBm25RanksATableOfThatColumnAlone) {
    // Answers of one to six words from a small vocabulary, so that many rows hold the same words (ties) and
    // some words most rows; the columns draw differently, so that a word's counts differ between them.
    const std::vector<std::string> vocabulary = {"nem",   "baj", "majd", "bocsanat", "kerem",     "vettem",
                                                 "eszre", "ez",  "az",   "holnap",   "kifizetem", "1"};
    std::mt19937 random(11);
    std::vector<std::array<std::string, kColumns>> answers;
    for (std::int64_t id = 1; id <= 400; ++id) {
        std::array<std::string, kColumns> row;
        for (int c = 0; c < kColumns; ++c) {
            if (random() % 5 == 0) continue;  // no words
            const int count = int(random() % 6) + 1;
            for (int w = 0; w < count; ++w) {
                // The lower the more often, from a place of the vocabulary that differs by the column.
                const std::size_t skew = std::min(random() % vocabulary.size(), random() % vocabulary.size());
                row[std::size_t(c)] +=
                    (w ? " " : "") + vocabulary[(skew + std::size_t(4 * c)) % vocabulary.size()];
            }
        }
        change(id, row, true);
        answers.push_back(row);
    }
    // Some rows taken away again, as a changed file is.
    for (std::size_t i = 0; i < answers.size(); i += 7) change(std::int64_t(i + 1), answers[i], false);

    const std::vector<std::string> queries = {"\"kifizetem\"",
                                              "\"nem\"",
                                              "\"bocsanat\" OR \"vettem\" OR \"eszre\"",
                                              "\"holnap\" OR \"1\" OR \"nem\"",
                                              "\"az\" OR \"ez\" OR \"majd\" OR \"baj\" OR \"kerem\"",
                                              "\"eszre\" AND \"vettem\""};
    for (int column = 1; column <= kColumns; ++column)
        for (const std::string& query : queries)
            for (int limit : {5, 30, 1000}) {
                const Ranked expected = alone(column, query, limit);
                EXPECT_EQ(inColumn(column, query, limit), expected)
                    << "column " << column << ", " << query << ", limit " << limit;
                EXPECT_FALSE(expected.empty()) << query;
            }
}

TEST_F(ColumnBm25Test, AColumnOutsideTheTableIsAnError) {
    change(1, {"nem", "baj", ""}, true);
    rows = {1, 1, 0};
    Statement s(
        db,
        "SELECT rowid FROM words WHERE words MATCH 'nem' AND rank MATCH 'column_bm25(3, 1)' ORDER BY rank");
    EXPECT_THROW(s.step(), SqliteError);
}

}  // namespace
}  // namespace fkt::archive
