#pragma once
// SQLite, loaded when the archive's index is first opened rather than at every start of the program
// (platform::LoadedLibrary). The functions keep their names: Sqlite().sqlite3_open_v2() and so on. For the
// archive's own code over SQLite (sqlite.cpp, column_bm25.cpp); the rest goes through sqlite.h.

#include <sqlite3.h>

#include "platform/loaded_library.h"

#define FKT_SQLITE_FUNCTIONS(F)      \
    F(sqlite3_bind_blob64)           \
    F(sqlite3_bind_double)           \
    F(sqlite3_bind_int64)            \
    F(sqlite3_bind_null)             \
    F(sqlite3_bind_pointer)          \
    F(sqlite3_bind_text64)           \
    F(sqlite3_clear_bindings)        \
    F(sqlite3_close)                 \
    F(sqlite3_close_v2)              \
    F(sqlite3_column_blob)           \
    F(sqlite3_column_bytes)          \
    F(sqlite3_column_double)         \
    F(sqlite3_column_int64)          \
    F(sqlite3_column_type)           \
    F(sqlite3_errmsg)                \
    F(sqlite3_errstr)                \
    F(sqlite3_exec)                  \
    F(sqlite3_extended_result_codes) \
    F(sqlite3_finalize)              \
    F(sqlite3_last_insert_rowid)     \
    F(sqlite3_open_v2)               \
    F(sqlite3_prepare_v3)            \
    F(sqlite3_reset)                 \
    F(sqlite3_result_double)         \
    F(sqlite3_result_error)          \
    F(sqlite3_result_error_code)     \
    F(sqlite3_step)                  \
    F(sqlite3_value_int64)

namespace fkt::archive {

struct SqliteLibrary {
    FKT_SQLITE_FUNCTIONS(FKT_LIBRARY_MEMBER)
};

// Loaded at the first call; throws SqliteError when it cannot be.
const SqliteLibrary& Sqlite();

}  // namespace fkt::archive
