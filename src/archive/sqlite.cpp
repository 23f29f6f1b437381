/*
 * Runs SQL through SQLite functions loaded at run time and turns failing result codes into
 * SqliteError. A Database owns the connection and a Statement borrows its handle: bind the
 * parameters, step through the rows, read the columns, then reset, since SQLite refuses new
 * bindings until then. A Transaction brackets several writes on one Database, which must outlive
 * it.
 */
#include "archive/sqlite.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "archive/sqlite_library.h"
#include "platform/loaded_library.h"

namespace fkt::archive {
namespace {

SqliteLibrary Load() {
    SqliteLibrary table;
    try {
        const platform::LoadedLibrary library(FKT_SQLITE_SONAME);
        FKT_SQLITE_FUNCTIONS(FKT_LIBRARY_BIND)
    } catch (const std::runtime_error& e) {
        // This code is neither damaged() nor busy(), so a library that cannot be loaded is not
        // mistaken for a broken index file.
        throw SqliteError(SQLITE_CANTOPEN, std::string("cannot load ") + e.what());
    }
    return table;
}

[[noreturn]] void fail(sqlite3* db, int code) {
    throw SqliteError(code, db ? Sqlite().sqlite3_errmsg(db) : Sqlite().sqlite3_errstr(code));
}

void check(sqlite3* db, int code) {
    if (code != SQLITE_OK) fail(db, code);
}

}  // namespace

const SqliteLibrary& Sqlite() {
    // If Load throws, the static stays uninitialised and the next call tries again.
    static const SqliteLibrary library = Load();
    return library;
}

SqliteError::SqliteError(int code, const std::string& message)
    : std::runtime_error("SQLite: " + message), code_(code) {}

SqliteError SqliteError::Corrupt(const std::string& what) {
    return SqliteError(SQLITE_CORRUPT, "malformed " + what);
}

bool SqliteError::damaged() const {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool SqliteError::busy() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Database::Database(const std::filesystem::path& file, Mode mode) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (mode == Mode::ReadWriteCreate ? SQLITE_OPEN_CREATE : 0);
    const int rc = Sqlite().sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message is copied before
        // the close frees it, and the close stands here because the destructor does not run after
        // a throwing constructor.
        const SqliteError error(rc, db_ ? Sqlite().sqlite3_errmsg(db_) : Sqlite().sqlite3_errstr(rc));
        Sqlite().sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    Sqlite().sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
    // close_v2 puts off the real close until the remaining statements are finalized, and does
    // nothing for the null handle of a moved-from Database.
    Sqlite().sqlite3_close_v2(db_);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

void Database::exec(const char* sql) {
    check(db_, Sqlite().sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

std::int64_t Database::scalar(const char* sql) {
    Statement s(*this, sql);
    return s.step() ? s.integer(0) : 0;
}

std::int64_t Database::lastInsertId() const {
    return Sqlite().sqlite3_last_insert_rowid(db_);
}

Statement::Statement(const Database& db, std::string_view sql) : db_(db.handle()) {
    check(db_, Sqlite().sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                           SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr));
}

Statement::~Statement() {
    Sqlite().sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::bind(int index, std::int64_t value) {
    check(db_, Sqlite().sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bindReal(int index, double value) {
    check(db_, Sqlite().sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob, not NULL, for an empty text.
    check(db_, Sqlite().sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                                            SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindText(int index, std::string_view ascii) {
    check(db_, Sqlite().sqlite3_bind_text64(stmt_, index, ascii.data(), ascii.size(), SQLITE_TRANSIENT,
                                            SQLITE_UTF8));
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(db_, Sqlite().sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Statement::step() {
    const int rc = Sqlite().sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Ends the failed run so that the statement can be bound again; the step's error stays on the
    // connection for fail to read.
    Sqlite().sqlite3_reset(stmt_);
    fail(db_, rc);
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    // The ignored result only repeats a failure that step() has already thrown.
    Sqlite().sqlite3_reset(stmt_);
    Sqlite().sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
    return Sqlite().sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
    return Sqlite().sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return Sqlite().sqlite3_column_double(stmt_, column);
}

std::string Statement::bytes(int column) const {
    // A zero-length blob also comes back as a null pointer, so it reads as empty just like NULL;
    // isNull tells them apart. The bytes are copied because the pointer does not outlast the next
    // step or reset.
    const void* data = Sqlite().sqlite3_column_blob(stmt_, column);
    const int size = Sqlite().sqlite3_column_bytes(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

Transaction::Transaction(Database& db) : db_(db) {
    // Takes the write lock at once, so a competing writer shows up here as busy() rather than
    // midway through the writes.
    db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    // Calls SQLite directly, since exec could throw from a destructor. A failed COMMIT leaves
    // open_ true and so ends here too.
    if (open_) Sqlite().sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    open_ = false;
}

}  // namespace fkt::archive
