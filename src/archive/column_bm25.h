#pragma once
// column_bm25(column, rows): a ranking function for the FTS5 table that holds the words of each picture's
// answer in a column of its own. It ranks a row as FTS5's own bm25 ranks it in a table of that one column
// alone: the row's length is the column's, the average length is the column's total over rows (the number
// of rows with words in that column, which the table cannot tell apart from rows without), and a phrase's
// hits and the rows holding it are counted within the query's column filter. Used as
//   WHERE t MATCH '{p3} : (...)' AND rank MATCH 'column_bm25(2, 1234)' ORDER BY rank

#include "archive/sqlite.h"

namespace fkt::archive {

// Makes column_bm25 known to FTS5 on this connection. Throws SqliteError.
void RegisterColumnBm25(const Database& db);

}  // namespace fkt::archive
