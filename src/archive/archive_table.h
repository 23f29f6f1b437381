#pragma once
// The table of the archive window as texts and rules, without the windowing toolkit: its columns and what
// each cell shows, the order of each column, and the search with the date range. Texts are code page 1250.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_entry.h"
#include "personal/calendar_date.h"

namespace fkt::archive {

enum class ArchiveColumn { Code, Name, BirthDate, ExamDate, Examiner, Sex, Marked, GcrT, SavedAt };
inline constexpr int kArchiveColumnCount = 9;

std::string ColumnHeader(ArchiveColumn column);
// What the cell shows; for a refused file the name column says so with the reader's message.
std::string CellText(const ArchiveEntry& entry, ArchiveColumn column);

// The column's ascending order: texts by their folded form, dates by the day they name (texts that name no
// day after them), numbers by value; entries the column cannot tell apart by file name.
bool Before(const ArchiveEntry& a, const ArchiveEntry& b, ArchiveColumn column);

struct ArchiveFilter {
    // What is typed into the search field: each of its words (parted by spaces) must occur in the code,
    // the name or the examiner, letter case and accents aside.
    std::string text;
    // The examination date, both ends included. With either end given, an entry whose date names no day
    // is left out; with neither, every entry stays, whatever its date.
    std::optional<CalendarDate> from, to;
};

// The filter ready for many entries: the search words folded once.
class ArchiveSearch {
public:
    explicit ArchiveSearch(const ArchiveFilter& filter);
    bool Matches(const ArchiveEntry& entry) const;
    // Whether each word occurs in an entry's searchText.
    bool MatchesWords(std::string_view searchText) const;
    // Whether the range takes an examination day (DayNumber; 0 for a date that names none).
    bool InRange(int day) const;
    bool hasDateRange() const { return from_ || to_; }
    const std::vector<std::string>& words() const { return words_; }

private:
    std::vector<std::string> words_;
    std::optional<int> from_, to_;
};

}  // namespace fkt::archive
