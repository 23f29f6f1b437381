/*
 * Adds a ranking function to FTS5 that scores a row by the words of one column. RegisterColumnBm25
 * obtains the FTS5 interface of a connection and hands it ColumnBm25, which FTS5 then calls for
 * the rows it ranks. The first call of a query computes the average length and the phrase weights
 * through MakeQueryData and leaves them with FTS5 as auxiliary data; later calls reuse them and
 * count only their own row's hits and length.
 */
#include "archive/column_bm25.h"

#include <cmath>
#include <memory>
#include <vector>

#include "archive/sqlite_library.h"

namespace fkt::archive {
namespace {

// bm25's constants, as FTS5's own.
constexpr double kK1 = 1.2;
constexpr double kB = 0.75;

// What a query's ranking needs once, whichever row: the average length and each phrase's weight.
struct QueryData {
    double averageLength = 0;
    std::vector<double> idf;
};

// Returning SQLITE_OK keeps xQueryPhrase going to the next row; another code would end the count
// early.
int CountRow(const Fts5ExtensionApi* /*api*/, Fts5Context* /*fts*/, void* count) {
    ++*static_cast<sqlite3_int64*>(count);
    return SQLITE_OK;
}

int MakeQueryData(const Fts5ExtensionApi* api, Fts5Context* fts, int column, sqlite3_int64 rows,
                  QueryData& data) {
    // Keeps the division below from dividing by zero.
    if (rows <= 0) rows = 1;
    sqlite3_int64 tokens = 0;
    if (const int rc = api->xColumnTotalSize(fts, column, &tokens); rc != SQLITE_OK) return rc;
    data.averageLength = double(tokens) / double(rows);
    data.idf.resize(std::size_t(api->xPhraseCount(fts)));
    for (std::size_t i = 0; i < data.idf.size(); ++i) {
        sqlite3_int64 holding = 0;
        if (const int rc = api->xQueryPhrase(fts, int(i), &holding, CountRow); rc != SQLITE_OK) return rc;
        // A phrase that more than half the rows hold would weigh less than nothing: it weighs next to
        // nothing instead.
        const double idf = std::log((double(rows - holding) + 0.5) / (double(holding) + 0.5));
        // With 1000 rows, a phrase in 10 of them weighs ln(990.5 / 10.5), about 4.55; one in 600
        // would come out negative and gets 1e-6.
        data.idf[i] = idf <= 0.0 ? 1e-6 : idf;
    }
    return SQLITE_OK;
}

void ColumnBm25(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int count,
                sqlite3_value** values) {
    const SqliteLibrary& sqlite = Sqlite();
    if (count != 2) {
        sqlite.sqlite3_result_error(result, "column_bm25(column, rows)", -1);
        return;
    }
    const int column = int(sqlite.sqlite3_value_int64(values[0]));
    if (column < 0 || column >= api->xColumnCount(fts)) {
        sqlite.sqlite3_result_error(result, "column_bm25: no such column", -1);
        return;
    }
    // The 0 leaves the data in place for the next row. The rows argument is therefore read only
    // when the data is made.
    auto* data = static_cast<QueryData*>(api->xGetAuxdata(fts, 0));
    if (!data) {
        auto made = std::make_unique<QueryData>();
        if (const int rc = MakeQueryData(api, fts, column, sqlite.sqlite3_value_int64(values[1]), *made);
            rc != SQLITE_OK) {
            sqlite.sqlite3_result_error_code(result, rc);
            return;
        }
        // The pointer is taken before release() gives ownership to FTS5, which frees the object
        // through the deleter.
        data = made.get();
        const int rc =
            api->xSetAuxdata(fts, made.release(), [](void* p) { delete static_cast<QueryData*>(p); });
        if (rc != SQLITE_OK) {  // xSetAuxdata has freed it
            sqlite.sqlite3_result_error_code(result, rc);
            return;
        }
    }
    std::vector<double> hits(data->idf.size());
    int instances = 0;
    int rc = api->xInstCount(fts, &instances);
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
        int phrase = 0, col = 0, offset = 0;
        rc = api->xInst(fts, i, &phrase, &col, &offset);
        if (rc == SQLITE_OK && col == column) hits[std::size_t(phrase)] += 1.0;
    }
    int length = 0;
    if (rc == SQLITE_OK) rc = api->xColumnSize(fts, column, &length);
    if (rc != SQLITE_OK) {
        sqlite.sqlite3_result_error_code(result, rc);
        return;
    }
    // The terms summed in the order and the form FTS5's bm25 sums them, so that equal rows rank equal.
    const double d = double(length);
    // In a row of average length one hit adds the phrase's idf times 2.2 / 2.2 = 1, two hits 4.4 /
    // 3.2 = 1.375 times.
    double score = 0.0;
    for (std::size_t i = 0; i < hits.size(); ++i)
        score += data->idf[i] *
                 ((hits[i] * (kK1 + 1.0)) / (hits[i] + kK1 * (1 - kB + kB * d / data->averageLength)));
    // Negated so that an ascending ORDER BY rank puts the best row first.
    sqlite.sqlite3_result_double(result, -1.0 * score);
}

}  // namespace

void RegisterColumnBm25(const Database& db) {
    const SqliteLibrary& sqlite = Sqlite();
    fts5_api* api = nullptr;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite.sqlite3_prepare_v3(db.handle(), "SELECT fts5(?1)", -1, 0, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite.sqlite3_bind_pointer(s, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    // Stepping the statement is what makes FTS5 write its interface pointer into api.
    if (rc == SQLITE_OK && sqlite.sqlite3_step(s) != SQLITE_ROW) rc = SQLITE_ERROR;
    sqlite.sqlite3_finalize(s);
    if (rc != SQLITE_OK || !api) throw SqliteError(rc == SQLITE_OK ? SQLITE_ERROR : rc, "FTS5 is not there");
    rc = api->xCreateFunction(api, "column_bm25", nullptr, ColumnBm25, nullptr);
    if (rc != SQLITE_OK) throw SqliteError(rc, "column_bm25 could not be made");
}

}  // namespace fkt::archive
