/*
 * Holds the rules behind the table's columns and its search. For a column, CellText gives the text
 * shown and Before the place in the order, which rests on folded texts, day numbers and raw
 * figures rather than on the cell's text. ArchiveSearch folds and splits the typed text once and
 * is then asked entry by entry; it compares bytes, so the searchText it is given has to be folded
 * already.
 */
#include "archive/archive_table.h"

#include <ctime>
#include <tuple>

#include "archive/date_text.h"
#include "archive/fold.h"
#include "personal/code_name.h"
#include "platform/cp1250.h"

namespace fkt::archive {
namespace {

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The file's time as the calendar writes dates, with the hour and minute: "2026.12.30. 14:05".
std::string SavedAtText(std::int64_t mtime) {
    // mtime counts nanoseconds, hence the division. tm counts years from 1900 and months from 0,
    // hence the sums below. A time that localtime_r cannot convert gives an empty text.
    const std::time_t seconds = std::time_t(mtime / 1'000'000'000);
    std::tm t{};
    if (!localtime_r(&seconds, &t)) return {};
    return DateText({t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}) + " " + TwoDigits(t.tm_hour) + ":" +
           TwoDigits(t.tm_min);
}

// A date column: the days in order, then the texts that name none in their folded order, empty ones last.
std::tuple<int, int, std::string> DateOrder(const std::optional<CalendarDate>& day, const std::string& text) {
    // Tuples compare from the left: a day gives (0, day, ""), a text without one (1, 0, folded
    // text), an empty text (2, 0, ""). A descending sort reverses all of it, so empty dates come
    // first there.
    if (day) return {0, DayNumber(*day), {}};
    return {text.empty() ? 2 : 1, 0, FoldText(text)};
}

}  // namespace

// The enumerator's value is the view's column number. A new column needs a case here, in CellText
// and in Before, besides the count and the width in the form.
std::string ColumnHeader(ArchiveColumn column) {
    switch (column) {
        case ArchiveColumn::Code:
            return hu("Kód");
        case ArchiveColumn::Name:
            return hu("Név");
        case ArchiveColumn::BirthDate:
            return hu("Szül. ideje");
        case ArchiveColumn::ExamDate:
            return hu("Vizsg. időpontja");
        case ArchiveColumn::Examiner:
            return hu("Vizsgálatvezető");
        case ArchiveColumn::Sex:
            return hu("Neme");
        case ArchiveColumn::Marked:
            return hu("Jelölt képek");
        case ArchiveColumn::GcrT:
            return hu("GCR T");
        case ArchiveColumn::SavedAt:
            return hu("Mentve");
    }
    return {};
}

std::string CellText(const ArchiveEntry& e, ArchiveColumn column) {
    if (e.damaged() && column != ArchiveColumn::Code && column != ArchiveColumn::SavedAt)
        return column == ArchiveColumn::Name ? hu("sérült fájl – ") + e.fault : std::string();
    switch (column) {
        case ArchiveColumn::Code:
            return TypedCode(e.personal.code);  // upper case throughout, as the code field writes it
        case ArchiveColumn::Name:
            return e.personal.name;
        case ArchiveColumn::BirthDate:
            return e.personal.birthDate;
        case ArchiveColumn::ExamDate:
            return e.personal.examDate;
        case ArchiveColumn::Examiner:
            return e.personal.examiner;
        case ArchiveColumn::Sex:
            return e.personal.sex == Sex::Male ? hu("férfi") : hu("nő");
        case ArchiveColumn::Marked:
            return std::to_string(e.marked);
        case ArchiveColumn::GcrT:
            return e.gcr.GcrTScore ? std::to_string(*e.gcr.GcrTScore) : "--";
        case ArchiveColumn::SavedAt:
            return SavedAtText(e.stamp.mtime);
    }
    return {};
}

bool Before(const ArchiveEntry& a, const ArchiveEntry& b, ArchiveColumn column) {
    // Ties in the order of the code column, letters by their folded form (Á beside A, not after Z).
    auto by = [&a, &b](const auto& ka, const auto& kb) {
        if (ka != kb) return ka < kb;
        // The file name is the last key, so entries of different files never tie and the order
        // does not depend on how the listing came.
        return std::tie(a.foldedCode, a.file) < std::tie(b.foldedCode, b.file);
    };
    // A refused file has no figures: it stands after the files that have them.
    auto figure = [](const ArchiveEntry& e, int value) { return std::pair(e.damaged(), value); };
    switch (column) {
        case ArchiveColumn::Code:
            // Refused files are not set apart in this column: they stand among the others by their
            // code.
            return by(a.foldedCode, b.foldedCode);
        case ArchiveColumn::Name:
            return by(std::pair(a.damaged(), a.foldedName), std::pair(b.damaged(), b.foldedName));
        case ArchiveColumn::BirthDate:
            return by(DateOrder(a.birthDay, a.personal.birthDate),
                      DateOrder(b.birthDay, b.personal.birthDate));
        case ArchiveColumn::ExamDate:
            return by(DateOrder(a.examDay, a.personal.examDate), DateOrder(b.examDay, b.personal.examDate));
        case ArchiveColumn::Examiner:
            return by(std::pair(a.damaged(), a.foldedExaminer), std::pair(b.damaged(), b.foldedExaminer));
        case ArchiveColumn::Sex:
            return by(figure(a, int(a.personal.sex)), figure(b, int(b.personal.sex)));
        case ArchiveColumn::Marked:
            return by(figure(a, a.marked), figure(b, b.marked));
        case ArchiveColumn::GcrT:
            // A missing score counts as 1000: scores 45 and 62, no score and a refused file sort
            // in this order, the last because its damaged() is true.
            return by(figure(a, a.gcr.GcrTScore ? *a.gcr.GcrTScore : 1000),
                      figure(b, b.gcr.GcrTScore ? *b.gcr.GcrTScore : 1000));
        case ArchiveColumn::SavedAt:
            // The full time decides, so files that show the same minute are still in order.
            return by(a.stamp.mtime, b.stamp.mtime);
    }
    return a.file < b.file;
}

ArchiveSearch::ArchiveSearch(const ArchiveFilter& filter) {
    const std::string folded = FoldText(filter.text);
    std::size_t start = 0;
    // For "ab  c" the ends are 2, 3 and 5: "ab" is taken, the empty piece between the two spaces
    // is skipped, then "c" is taken and start becomes 6, past the size. An empty text gives no
    // words.
    while (start <= folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) words_.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    if (filter.from) from_ = DayNumber(*filter.from);
    if (filter.to) to_ = DayNumber(*filter.to);
}

bool ArchiveSearch::Matches(const ArchiveEntry& e) const {
    return MatchesWords(e.searchText) && InRange(e.examDay ? DayNumber(*e.examDay) : 0);
}

bool ArchiveSearch::MatchesWords(std::string_view searchText) const {
    // Without words everything passes. Words may occur in any order and overlap: "an" and "anna"
    // are both found in "anna".
    for (const std::string& w : words_)
        if (searchText.find(w) == std::string_view::npos) return false;
    return true;
}

bool ArchiveSearch::InRange(int day) const {
    if (!from_ && !to_) return true;
    // With only an upper bound, the test for 0 is what keeps undated entries out. With from 100,
    // day 99 fails and 100 passes; if from is later than to, no day passes.
    return day != 0 && (!from_ || day >= *from_) && (!to_ || day <= *to_);
}

}  // namespace fkt::archive
