#include "archive/similar_answers.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "archive/column_bm25.h"
#include "archive/fold.h"
#include "archive/sqlite.h"
#include "archive/stored_examination.h"
#include "model/marking_grid.h"

namespace fkt::archive {
namespace {

// The most postings (answers holding a word, summed over the words) a ranked lookup reads, about 2 µs each:
// the query takes the answer's words from the rarest on while they fit, so that the words most answers hold
// are left out and a lookup costs the same in any archive. FTS5's bm25 reads the whole list of every word in
// the query (to count the answers holding it) and looks up the length of every answer found.
constexpr std::int64_t kPostingBudget = 2000;
// When even the rarest word is held by more answers than that: the newest answers holding the few rarest
// words, nearest first by how few other words they hold.
constexpr std::size_t kRarestHeldByAll = 3;
constexpr std::int64_t kNewestHoldingAll = 64;
// What an answer says is in its rarer words: a number, or a word that most of the picture's answers hold
// ("nem"), tells no answer from another and is no similarity. Most: more than half, once the picture has
// this many answers with words (below that every word of a few answers would count as common).
constexpr std::int64_t kCommonWordsFrom = 20;

bool IsNumber(const std::string& word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasMarks(const MarkRow& marks) {
    return std::any_of(marks.begin(), marks.end(), [](const std::string& m) { return !m.empty(); });
}

struct Candidate {
    SimilarAnswer answer;
    std::int64_t id;
    std::int64_t mtime;
    std::size_t words;
};

}  // namespace

struct SimilarAnswers::Connection {
    explicit Connection(const std::filesystem::path& file, const struct stat& st)
        : db(file, Database::Mode::ReadWrite), device(st.st_dev), inode(st.st_ino) {
        db.exec("PRAGMA query_only = 1");
        RegisterColumnBm25(db);
    }

    // Prepared on first use: the writer may not have made the tables yet.
    Statement& prepared(std::optional<Statement>& s, const std::string& sql) {
        if (!s) s.emplace(db, sql);
        return *s;
    }
    // Many subjects may give the same answer: only the newest few are read.
    Statement& sameWords() {
        return prepared(sameWords_,
                        "SELECT s.exam FROM same_words s JOIN examinations e ON e.id = s.exam"
                        " WHERE s.picture = ?1 AND s.fingerprint = ?2 AND e.code_key <> ?3"
                        " ORDER BY e.mtime DESC LIMIT ?4");
    }
    Statement& details() {
        return prepared(details_,
                        "SELECT e.code, e.file, e.mtime, c.marks, c.answers FROM examinations e"
                        " JOIN contents c ON c.exam = e.id WHERE e.id = ?1 AND e.code_key <> ?2");
    }
    Statement& docs() {
        return prepared(docs_, "SELECT docs FROM word_docs WHERE picture = ?1 AND word = ?2");
    }
    // The query filtered to the picture's column; the rank: column_bm25 of that column.
    Statement& ranked() {
        return prepared(
            ranked_, "SELECT rowid FROM words WHERE words MATCH ?1 AND rank MATCH ?3 ORDER BY rank LIMIT ?2");
    }
    Statement& newest() {
        return prepared(newest_, "SELECT rowid FROM words WHERE words MATCH ?1 ORDER BY rowid DESC LIMIT ?2");
    }

    Database db;
    dev_t device;
    ino_t inode;

private:
    std::optional<Statement> sameWords_, details_, docs_, ranked_, newest_;
};

SimilarAnswers::SimilarAnswers(std::filesystem::path indexFile) : file_(std::move(indexFile)) {}

SimilarAnswers::~SimilarAnswers() = default;

SimilarAnswers::Connection* SimilarAnswers::Open() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0 || st.st_size == 0) {
        connection_.reset();
        return nullptr;
    }
    if (connection_ && (connection_->device != st.st_dev || connection_->inode != st.st_ino))
        connection_.reset();
    if (!connection_) connection_ = std::make_unique<Connection>(file_, st);
    return connection_.get();
}

namespace {

// The answer to the picture of an examination, unless it is the excluded subject's.
std::optional<Candidate> Fetch(Statement& details, std::int64_t id, int picture,
                               const std::string& excluded) {
    details.bind(1, id).bindBlob(2, excluded);
    std::optional<Candidate> c;
    if (details.step()) {
        const std::optional<MarkRow> marks = MarksOf(details.bytes(3), picture);
        const std::optional<std::string> answer = AnswerOf(details.bytes(4), picture);
        if (!marks || !answer) throw SqliteError::Corrupt("the answers of an examination");
        // An answer without marks is no example of marking.
        if (HasMarks(*marks))
            c = Candidate{{details.bytes(0), details.bytes(1), *marks, *answer},
                          id,
                          details.integer(2),
                          FoldedWords(*answer).size()};
    }
    details.reset();
    return c;
}

// The query's words as they stand in the answers to the picture.
std::string InColumn(int picture, const std::string& query) {
    return "{p" + std::to_string(picture) + "} : (" + query + ")";
}

std::vector<std::int64_t> Rows(Statement& s, const std::string& query, std::int64_t limit) {
    s.bindText(1, query).bind(2, limit);
    std::vector<std::int64_t> rows;
    while (s.step()) rows.push_back(s.integer(0));
    s.reset();
    return rows;
}

}  // namespace

std::vector<SimilarAnswer> SimilarAnswers::Find(int picture, std::string_view answer,
                                                std::string_view excludedCode, std::size_t count) {
    damaged_ = false;
    const std::vector<std::string> words = FoldedWords(answer);
    if (words.empty() || count == 0 || picture < 1 || picture > kPictureCount) return {};
    const std::string excluded = FoldText(excludedCode);
    std::vector<Candidate> found;
    try {
        Connection* c = Open();
        if (!c) return {};
        // One snapshot of the index for the whole lookup, whatever the writer commits meanwhile.
        c->db.exec("BEGIN");

        // The words that say something: no number, no word most of the picture's answers hold.
        std::vector<std::string> distinct;
        for (const std::string& w : words)
            if (!IsNumber(w)) distinct.push_back(w);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        const auto docs = [c, picture](const std::string& w) {
            Statement& s = c->docs();
            s.bind(1, picture).bindText(2, w);
            const std::int64_t n = s.step() ? s.integer(0) : 0;
            s.reset();
            return n;
        };
        const std::int64_t answers = docs("");
        std::vector<std::pair<std::int64_t, std::string>> held;
        for (const std::string& w : distinct) {
            const std::int64_t n = docs(w);
            if (n > 0 && (answers < kCommonWordsFrom || 2 * n <= answers)) held.emplace_back(n, w);
        }
        std::sort(held.begin(), held.end());
        if (held.empty()) {
            c->db.exec("COMMIT");
            return {};
        }

        // The answers with the same words, the newest file first.
        Statement& same = c->sameWords();
        // A few more than asked for: a fingerprint shared by other words is passed over.
        same.bind(1, picture).bind(2, std::int32_t(WordsFingerprint(words))).bindBlob(3, excluded);
        same.bind(4, std::int64_t(count + 3));
        std::vector<std::int64_t> sameIds;
        while (same.step()) sameIds.push_back(same.integer(0));
        same.reset();
        for (std::int64_t id : sameIds)
            if (std::optional<Candidate> cand = Fetch(c->details(), id, picture, excluded);
                cand && FoldedWords(cand->answer.answer) == words)
                found.push_back(std::move(*cand));
        if (found.size() > count) found.resize(count);

        if (found.size() < count) {
            // The query's words by how many answers hold them, the rarest first, within the budget: bm25
            // weighs each by its rarity.
            std::vector<std::string> rare;
            std::int64_t postings = 0;
            for (const auto& [n, w] : held) {
                if (postings + n > kPostingBudget) break;
                postings += n;
                rare.push_back(w);
            }
            std::vector<std::int64_t> ids;
            // More than asked for: answers without marks are passed over.
            const std::int64_t limit = std::int64_t(6 * count + found.size());
            if (!rare.empty()) {
                // bm25 over the picture's answers alone: its column, and the answers to it with words.
                Statement& ranked = c->ranked();
                ranked.bindText(
                    3, "column_bm25(" + std::to_string(picture - 1) + ", " + std::to_string(answers) + ")");
                ids = Rows(ranked, InColumn(picture, AnyOfQuery(rare)), limit);
            } else {
                std::vector<std::string> rarest;
                for (const auto& [n, w] : held)
                    if (rarest.size() < kRarestHeldByAll) rarest.push_back(w);
                ids = Rows(c->newest(), InColumn(picture, AllOfQuery(rarest)), kNewestHoldingAll);
            }
            std::vector<Candidate> ranked;
            for (std::int64_t id : ids) {
                if (std::any_of(found.begin(), found.end(), [id](const Candidate& f) { return f.id == id; }))
                    continue;
                if (std::optional<Candidate> cand = Fetch(c->details(), id, picture, excluded))
                    ranked.push_back(std::move(*cand));
            }
            // Holding the same rarest words, the answers with the fewest words are the nearest.
            if (rare.empty())
                std::stable_sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) {
                    return a.words != b.words ? a.words < b.words : a.mtime > b.mtime;
                });
            for (Candidate& cand : ranked) {
                if (found.size() == count) break;
                found.push_back(std::move(cand));
            }
        }
        c->db.exec("COMMIT");
    } catch (const SqliteError& e) {
        damaged_ = e.damaged();
        connection_.reset();  // opened and prepared afresh next time
        return {};
    }
    std::vector<SimilarAnswer> out;
    out.reserve(found.size());
    for (Candidate& cand : found) out.push_back(std::move(cand.answer));
    return out;
}

}  // namespace fkt::archive
