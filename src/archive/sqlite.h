#pragma once
// A thin layer over SQLite's C API for the archive index: a connection, prepared statements with bound
// parameters, and errors as exceptions that say whether the database file itself is unusable.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace fkt::archive {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);
    // What the program itself finds wrong in the data it reads back.
    static SqliteError Corrupt(const std::string& what);
    int code() const { return code_; }
    // The file is not a database or is corrupt: only building it anew helps.
    bool damaged() const;
    // Another connection holds a lock that this one would have to wait for.
    bool busy() const;

private:
    int code_;
};

class Database {
public:
    enum class Mode { ReadWriteCreate, ReadWrite };
    Database(const std::filesystem::path& file, Mode mode);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&&) = delete;
    Database(const Database&) = delete;

    // Runs SQL without parameters (schema, pragmas): never text from outside the program.
    void exec(const char* sql);
    // The first column of the first row of a query without parameters, as an integer (0 without a row).
    std::int64_t scalar(const char* sql);
    // The rowid of the row the last INSERT made.
    std::int64_t lastInsertId() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(const Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    // Parameters are numbered from 1. Texts of the program (code page 1250) are bound as blobs, exactly as
    // they are; ASCII texts that SQLite itself reads (FTS5 queries and documents) as text.
    Statement& bind(int index, std::int64_t value);
    Statement& bindReal(int index, double value);
    Statement& bindBlob(int index, std::string_view bytes);
    Statement& bindText(int index, std::string_view ascii);
    Statement& bindNull(int index);

    // True while there is a row to read.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Ready to run again with new parameters.
    void reset();

    // Columns are numbered from 0.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string bytes(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

}  // namespace fkt::archive
